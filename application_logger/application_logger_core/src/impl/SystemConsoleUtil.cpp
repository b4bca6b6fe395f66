/*
 * Writes one finished log line to the standard stream its severity selects.
 */
#include "SystemConsoleUtil.h"

#include <cstdio>

namespace application_logger_impl {

void SystemConsoleUtil::write(const LogSeverity& severity, const QByteArray& line)
{
    if (severity.value() <= LogSeverity::Warning) {
        std::fputs(line.constData(), stderr);
    } else {
        std::fputs(line.constData(), stdout);
        // Standard output may be buffered, unlike standard error.
        std::fflush(stdout);
    }
}

}  // namespace application_logger_impl
