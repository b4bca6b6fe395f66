#include "CoreCrashReporter.h"

#include "CrashLog.h"

#include <QLoggingCategory>

namespace {

// Made before main: the handler only reads whether it is enabled.
const QLoggingCategory CrashCategory("crash");

// The report logs from here, as a critical message of category "crash" would.
const CrashLog::Site ReportSite("crash", "static void CoreCrashReporter::onCrashReport(QByteArrayView)", __LINE__);

}  // namespace

void CoreCrashReporter::onCrashReport(QByteArrayView report)
{
    if (CrashCategory.isCriticalEnabled())
        CrashLog::writeCrashReport(ReportSite, report);
}
