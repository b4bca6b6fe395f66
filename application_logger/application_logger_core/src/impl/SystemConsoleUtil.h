#pragma once

#include "LogSeverity.h"

#include <QByteArray>

namespace application_logger_impl {

class SystemConsoleUtil
{
public:
    // Fatal, critical and warning lines go to standard error, the others to standard output.
    static void write(const LogSeverity& severity, const QByteArray& line);
};

}  // namespace application_logger_impl
