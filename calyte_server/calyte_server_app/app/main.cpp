/*
 * Builds and runs the application inside the execution monitor; the exit code is 1 when the
 * monitor's outcome is 1, otherwise the event loop's own.
 */
#include "CalyteServerApp.h"
#include "CoreCrashReporter.h"
#include "ExecutionMonitor.h"

int main(int argc, char** argv)
{
    ExecutionMonitor::setCrashReportCallbackFunction(&CoreCrashReporter::onCrashReport);
    int exitStatus = 0;
    const int outcome = ExecutionMonitor::execute([&] {
        CalyteServerApp application(argc, argv);
        exitStatus = CalyteServerApp::exec();
    });
    return outcome == 1 ? 1 : exitStatus;
}
