#pragma once

#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QString>

namespace application_logger_impl {

// One file per crash report. Has no lock: writing runs on the crashing thread before the
// logger's lock is taken.
class CrashReportUtil
{
public:
    static void handle(const QString& report);
    // Creates the directory when it is missing.
    static QDir crashReportsDir();
    static QString createCrashReportFileName();
    // Only files named the way crash reports are named; other files in the folder stay.
    static QList<QFileInfo> crashReportFilesListedByTime();
    static void removeAllCrashReportFiles();
    static bool isCrashReportFileName(const QString& fileName);
};

}  // namespace application_logger_impl
