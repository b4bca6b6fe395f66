#pragma once

#include "ApplicationLoggerConfig.h"
#include "CrashLog.h"
#include "LogEventFilter.h"
#include "LogSeverity.h"

#include <QByteArrayView>

namespace application_logger_impl {

// What the lines written from a signal handler go by: a copy of the logger's switches in
// atomics, the filter's verdict on each CrashLog::Site, and whether the logger's message
// handler is the one Qt calls.
class CrashLogState
{
public:
    // Under the logger's lock, whenever its configuration is set.
    static void configure(const ApplicationLoggerConfig& config, const LogEventFilter& filter);
    static void setInstalled(bool installed);
    static bool isInstalled();

    static void registerSite(CrashLog::Site* site);
    static void unregisterSite(CrashLog::Site* site);

    // Signal-safe: the line the logger writes for a message of this severity from the site,
    // to the console and the current log file, if the configuration keeps it.
    static void writeLine(const CrashLog::Site& site, const LogSeverity& severity,
                          QByteArrayView message, bool quoted);
    // Signal-safe: the message as Qt's default handler writes it, to standard error.
    static void writeDefaultHandlerLine(const CrashLog::Site& site, QByteArrayView message,
                                        bool quoted);

private:
    static bool matches(const CrashLog::Site& site, const LogEventFilter& filter);
};

}  // namespace application_logger_impl
