#pragma once

#include <QByteArrayView>

// The crash report callback of the server: hands the report to the logger, which writes it
// into a crash report file and the log. Runs inside the fatal-signal handler.
class CoreCrashReporter
{
public:
    static void onCrashReport(QByteArrayView report);
};
