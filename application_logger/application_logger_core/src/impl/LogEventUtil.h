#pragma once

#include "LogEvent.h"

#include <QString>
#include <QtGlobal>

namespace application_logger_impl {

class LogEventUtil
{
public:
    static LogEvent createLogEvent(QtMsgType type, const QMessageLogContext& context,
                                   const QString& message);
    // The signature cut before its parameter list, reduced to its last two scopes.
    static QString shortFunctionName(const QString& function);
    // The line without its line end.
    static QString toPlainText(const LogEvent& event);
    // The same line in UTF-8, built in one buffer: every line logged passes here.
    static QByteArray toUtf8PlainText(const LogEvent& event);
    // The same with its line end "\r\n", as it is written.
    static QByteArray toUtf8Line(const LogEvent& event);
};

}  // namespace application_logger_impl
