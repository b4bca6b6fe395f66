#pragma once

#include <QString>

// The crash report callback of the server: hands the report to the logger, which writes it
// into a crash report file and the log.
class CoreCrashReporter
{
public:
    static void onCrashReport(const QString& report);
};
