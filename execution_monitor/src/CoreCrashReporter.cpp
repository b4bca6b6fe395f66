#include "CoreCrashReporter.h"

#include <QDebug>
#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(crashCategory, "crash")
}

void CoreCrashReporter::onCrashReport(const QString& report)
{
    qCCritical(crashCategory).noquote() << report;
}
