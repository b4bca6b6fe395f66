#pragma once

#include <QByteArrayView>
#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QString>

namespace application_logger_impl {

// One file per crash report. Writing takes no lock of the logger's: it runs on the crashing
// thread, before the logger's lock is taken or from a signal handler.
class CrashReportUtil
{
public:
    static void handle(const QString& report);
    // Signal-safe: writes the report file as handle() does, and its debug line through the
    // lines of CrashLog, from the texts prepare() made.
    static void writeSignalSafe(QByteArrayView report);
    // Makes the texts of a report current: the directory's path (which is not created here),
    // the application's name and version, the platform. The logger calls it on construction
    // and with every configuration; it follows the application object's names by itself.
    static void prepare();
    // Creates the directory when it is missing.
    static QDir crashReportsDir();
    static QString createCrashReportFileName();
    // Only files named the way crash reports are named; other files in the folder stay.
    static QList<QFileInfo> crashReportFilesListedByTime();
    static void removeAllCrashReportFiles();
    static bool isCrashReportFileName(const QString& fileName);
};

}  // namespace application_logger_impl
