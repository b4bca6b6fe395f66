#include "CrashReportUtil.h"
#include "LogFileUtil.h"
#include "LoggerTestEnvironment.h"
#include "TestUtil.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using application_logger_impl::CrashReportUtil;
using application_logger_impl::LogFileUtil;

namespace {

ApplicationLoggerConfig configFor(const QString& dir, int count = 10)
{
    return ApplicationLoggerConfig(false, true, LogSeverity::Debug, 0, count, false, QString(), dir);
}

void createFile(const QString& path, int ageSeconds)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write("x");
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds),
                                 QFileDevice::FileModificationTime));
}

QStringList namesIn(const QString& dir)
{
    return QDir(dir).entryList(QDir::Files, QDir::Name);
}

}  // namespace

TEST(LogFileUtilTest, CleanupDeletesOnlyOwnOldestFiles)
{
    test_support::TempDir dir;
    // Oldest first by age; only names of the logger's own form take part.
    const std::pair<const char*, int> files[] = {
        {"other-program.log", 5000},
        {"crash-17-12-2026-04-16-33.log", 4500},
        {"2026-12-17-04-16-33.log", 4200},
        {"2026-12-17-04-16-33-123.log", 4000},
        {"2026-12-17-04-16-34-000.log", 3000},
        {"2026-12-17-04-16-35-000.log.txt", 2500},
        {"2026-12-17-04-16-36-000.log", 2000},
        {"2026-12-17-04-16-37-000.log", 1000},
    };
    for (const auto& f : files)
        createFile(dir.filePath(f.first), f.second);
    ASSERT_TRUE(QDir(dir.path()).mkdir("2026-12-17-04-16-30-000.log"));

    const QList<QFileInfo> listed = LogFileUtil::logFilesSortedByModificationTimeAsc(configFor(dir.path()));
    QStringList listedNames;
    for (const QFileInfo& f : listed)
        listedNames.append(f.fileName());
    EXPECT_EQ(listedNames, (QStringList{"2026-12-17-04-16-33-123.log", "2026-12-17-04-16-34-000.log",
                                        "2026-12-17-04-16-36-000.log", "2026-12-17-04-16-37-000.log"}));

    LogFileUtil::cleanupOldLogFiles(configFor(dir.path(), 2));
    EXPECT_EQ(namesIn(dir.path()),
              (QStringList{"2026-12-17-04-16-33.log", "2026-12-17-04-16-35-000.log.txt",
                           "2026-12-17-04-16-36-000.log", "2026-12-17-04-16-37-000.log",
                           "crash-17-12-2026-04-16-33.log", "other-program.log"}));
}

TEST(LogFileUtilTest, LogDirectoryAndItsFallback)
{
    test_support::TempDir dir;
    const QString nested = dir.path() + "/a/b/logs";
    EXPECT_EQ(LogFileUtil::logsDir(configFor(nested)).absolutePath(), nested);
    EXPECT_TRUE(QDir(nested).exists());

    const QString appDataLogs = logger_tests::dataHome() + "/" + QCoreApplication::applicationName() + "/logs";
    EXPECT_EQ(LogFileUtil::logsDir(configFor(QString())).absolutePath(), appDataLogs);
    EXPECT_TRUE(QDir(appDataLogs).exists());

    createFile(dir.filePath("plain-file"), 0);
    EXPECT_EQ(LogFileUtil::logsDir(configFor(dir.filePath("plain-file") + "/sub")).absolutePath(),
              appDataLogs)
        << "a directory that cannot be made falls back to the application-data folder";
}

TEST(CrashReportUtilTest, NamesListingAndRemoval)
{
    const QString crashDir = CrashReportUtil::crashReportsDir().absolutePath();
    EXPECT_EQ(crashDir, logger_tests::dataHome() + "/" + QCoreApplication::applicationName()
                            + "/crash_reports");
    CrashReportUtil::removeAllCrashReportFiles();

    const QString name = CrashReportUtil::createCrashReportFileName();
    EXPECT_TRUE(CrashReportUtil::isCrashReportFileName(name)) << name.toStdString();
    QDateTime time = QDateTime::fromString(name.mid(6, 19), "dd-MM-yyyy-hh-mm-ss");
    time.setTimeSpec(Qt::UTC);
    EXPECT_LE(std::abs(time.secsTo(QDateTime::currentDateTimeUtc())), 60) << name.toStdString();

    createFile(crashDir + "/crash-01-01-2020-00-00-00.log", 3000);
    createFile(crashDir + "/crash-02-01-2020-00-00-00.log", 2000);
    createFile(crashDir + "/notes.log", 1000);
    createFile(crashDir + "/crash-03-01-2020-00-00-00.txt", 1000);
    createFile(crashDir + "/crash-1-1-2020.log", 1000);
    const QList<QFileInfo> listed = CrashReportUtil::crashReportFilesListedByTime();
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed[0].fileName(), QStringLiteral("crash-01-01-2020-00-00-00.log"));
    EXPECT_EQ(listed[1].fileName(), QStringLiteral("crash-02-01-2020-00-00-00.log"));

    CrashReportUtil::handle("line 1\nline 2");
    EXPECT_EQ(CrashReportUtil::crashReportFilesListedByTime().size(), 3);
    CrashReportUtil::removeAllCrashReportFiles();
    EXPECT_TRUE(CrashReportUtil::crashReportFilesListedByTime().isEmpty());
    EXPECT_EQ(namesIn(crashDir), (QStringList{"crash-03-01-2020-00-00-00.txt", "crash-1-1-2020.log",
                                              "notes.log"}));
}
