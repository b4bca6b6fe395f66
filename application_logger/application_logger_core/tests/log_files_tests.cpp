/*
 * Runs the log file and crash report helpers against real directories and checks names, order,
 * deletion and permission bits. Most log file tests hand a temporary directory to LogFileUtil
 * through a configuration, while its fallback and the crash reports live under the test
 * environment's data home. The crash report tests share that one directory, so each removes old
 * reports before it writes its own. Permission tests set the process umask to 0 first and then
 * read the resulting modes with stat.
 */
#include "CrashReportUtil.h"
#include "LogFileUtil.h"
#include "LoggerTestEnvironment.h"
#include "TestUtil.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

using application_logger_impl::CrashReportUtil;
using application_logger_impl::LogFileUtil;

namespace {

// The size of 0 is raised to the smallest allowed by ApplicationLoggerConfig. An empty dir selects
// the application-data folder.
ApplicationLoggerConfig configFor(const QString& dir, int count = 10)
{
    return ApplicationLoggerConfig(false, true, LogSeverity::Debug, 0, count, false, QString(), dir);
}

// The modification time is set by hand because files made in one run would be nearly the same age
// and have no dependable order. A failed ASSERT leaves just this helper; the calling test runs on
// with the failure recorded.
void createFile(const QString& path, int ageSeconds)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write("x");
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds),
                                 QFileDevice::FileModificationTime));
}

// The permission bits of the path.
mode_t modeOf(const QString& path)
{
    struct stat info = {};
    // A path that cannot be read yields a mode that none of the tests expects, so a missing file
    // fails the comparison.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return 07777;
    return info.st_mode & 07777;
}

// Sets the umask for the scope.
class UmaskScope
{
public:
    // umask returns the mask it replaces, which the destructor puts back even when an ASSERT
    // leaves the test early. The mask belongs to the whole process, so other threads are under it
    // too during the scope.
    explicit UmaskScope(mode_t mask) : m_previous(::umask(mask)) {}
    ~UmaskScope() { ::umask(m_previous); }

private:
    mode_t m_previous;
};

// Directories are left out and the order is by name, not age, so expected lists have to be sorted
// by name.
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
    // Four of the eight names count as log files: a date and time with milliseconds, ending in
    // ".log". The name without milliseconds and the one ending in ".txt" are near misses. The
    // three oldest files are all foreign, so a cleanup that went by age alone would delete them
    // first.
    for (const auto& f : files)
        createFile(dir.filePath(f.first), f.second);
    // A directory with a valid log file name must not be listed or counted.
    ASSERT_TRUE(QDir(dir.path()).mkdir("2026-12-17-04-16-30-000.log"));

    const QList<QFileInfo> listed = LogFileUtil::logFilesSortedByModificationTimeAsc(configFor(dir.path()));
    QStringList listedNames;
    for (const QFileInfo& f : listed)
        listedNames.append(f.fileName());
    EXPECT_EQ(listedNames, (QStringList{"2026-12-17-04-16-33-123.log", "2026-12-17-04-16-34-000.log",
                                        "2026-12-17-04-16-36-000.log", "2026-12-17-04-16-37-000.log"}));

    // With a limit of 2 and four log files, the two oldest go, aged 4000 and 3000 seconds. The
    // four other files do not count towards the limit.
    LogFileUtil::cleanupOldLogFiles(configFor(dir.path(), 2));
    EXPECT_EQ(namesIn(dir.path()),
              (QStringList{"2026-12-17-04-16-33.log", "2026-12-17-04-16-35-000.log.txt",
                           "2026-12-17-04-16-36-000.log", "2026-12-17-04-16-37-000.log",
                           "crash-17-12-2026-04-16-33.log", "other-program.log"}));
}

TEST(LogFileUtilTest, LogDirectoryAndItsFallback)
{
    test_support::TempDir dir;
    // None of the three levels exists yet; logsDir has to make them all.
    const QString nested = dir.path() + "/a/b/logs";
    EXPECT_EQ(LogFileUtil::logsDir(configFor(nested)).absolutePath(), nested);
    EXPECT_TRUE(QDir(nested).exists());

    const QString appDataLogs = logger_tests::dataHome() + "/" + QCoreApplication::applicationName() + "/logs";
    EXPECT_EQ(LogFileUtil::logsDir(configFor(QString())).absolutePath(), appDataLogs);
    EXPECT_TRUE(QDir(appDataLogs).exists());

    // A plain file in the place of a parent directory makes creation fail for any user, root
    // included, which missing permissions would not.
    createFile(dir.filePath("plain-file"), 0);
    EXPECT_EQ(LogFileUtil::logsDir(configFor(dir.filePath("plain-file") + "/sub")).absolutePath(),
              appDataLogs)
        << "a directory that cannot be made falls back to the application-data folder";
}

// Under an umask that lets everything through: the directories made here, the fallback and its
// files are the owner's only; a directory given that exists keeps its mode.
TEST(LogFileUtilTest, LogFilesAndTheirDirectoriesAreTheOwnersOnly)
{
    // A mask of 0 takes nothing away from the requested modes, so a directory made with 0777 would
    // keep 0777. The 0700 and 0600 below therefore have to come from the code under test.
    const UmaskScope umask(0);
    test_support::TempDir dir;
    ASSERT_TRUE(QDir().mkdir(dir.filePath("shared")));
    // Qt's permission flags use one hex digit each for owner, user, group and others, so 0x7755
    // stands for the octal mode 0755.
    ASSERT_TRUE(QFile::setPermissions(dir.filePath("shared"), QFile::Permissions(0x7755)));
    const QString nested = dir.path() + "/shared/a/logs";
    // A log file left open by an earlier test would take the line instead of a new file in this
    // directory. The second close ends the file before its mode is read and the directory removed.
    LogFileUtil::closeCurrentLogFile();
    LogFileUtil::write(configFor(nested), "line\n");
    LogFileUtil::closeCurrentLogFile();
    EXPECT_EQ(modeOf(dir.filePath("shared")), mode_t(0755));
    EXPECT_EQ(modeOf(dir.path() + "/shared/a"), mode_t(0700));
    EXPECT_EQ(modeOf(nested), mode_t(0700));
    const QStringList written = namesIn(nested);
    ASSERT_EQ(written.size(), 1);
    EXPECT_EQ(modeOf(nested + "/" + written.first()), mode_t(0600));

    const QString appDataLogs = logger_tests::dataHome() + "/" + QCoreApplication::applicationName() + "/logs";
    ASSERT_TRUE(QDir().mkpath(appDataLogs));
    // The fallback directory already exists here and is opened to everyone, so logsDir has to
    // tighten it rather than just create it correctly.
    ASSERT_TRUE(QFile::setPermissions(appDataLogs, QFile::Permissions(0x7777)));
    EXPECT_EQ(LogFileUtil::logsDir(configFor(QString())).absolutePath(), appDataLogs);
    EXPECT_EQ(modeOf(appDataLogs), mode_t(0700));
}

TEST(CrashReportUtilTest, ReportsAndTheirDirectoryAreTheOwnersOnly)
{
    const UmaskScope umask(0);
    const QString crashDir = logger_tests::dataHome() + "/" + QCoreApplication::applicationName() + "/crash_reports";
    ASSERT_TRUE(QDir().mkpath(crashDir));
    // Widened beforehand, so the 0700 expected below shows that an existing directory is tightened
    // as well.
    ASSERT_TRUE(QFile::setPermissions(crashDir, QFile::Permissions(0x7777)));
    CrashReportUtil::removeAllCrashReportFiles();
    CrashReportUtil::handle("report");
    EXPECT_EQ(modeOf(crashDir), mode_t(0700));
    const QList<QFileInfo> reports = CrashReportUtil::crashReportFilesListedByTime();
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(modeOf(reports.first().absoluteFilePath()), mode_t(0600));
    CrashReportUtil::removeAllCrashReportFiles();
}

TEST(CrashReportUtilTest, ASecondReportOfTheSameSecondKeepsTheFirst)
{
    CrashReportUtil::removeAllCrashReportFiles();
    // Both reports right at the start of a second share their file name.
    const QString name = CrashReportUtil::createCrashReportFileName();
    // The name changes when a new second begins, which leaves almost a full second for both
    // reports to fall under one name. The limit of 3000 ms is well above the one second this can
    // take.
    ASSERT_TRUE(test_support::waitFor([&] { return CrashReportUtil::createCrashReportFileName() != name; }, 3000));
    CrashReportUtil::handle("first report");
    CrashReportUtil::handle("second report");
    QByteArray all;
    // The contents are joined, so the test accepts both reports in one file or in two. What counts
    // is that both texts and both notices are there.
    for (const QFileInfo& report : CrashReportUtil::crashReportFilesListedByTime()) {
        QFile file(report.absoluteFilePath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        all += file.readAll();
    }
    EXPECT_TRUE(all.contains("first report")) << all.toStdString();
    EXPECT_TRUE(all.contains("second report")) << all.toStdString();
    EXPECT_EQ(all.count("Please, send this crash report to application manufacturer.\r\n\r\n"), 2);
    CrashReportUtil::removeAllCrashReportFiles();
}

TEST(CrashReportUtilTest, NamesListingAndRemoval)
{
    const QString crashDir = CrashReportUtil::crashReportsDir().absolutePath();
    EXPECT_EQ(crashDir, logger_tests::dataHome() + "/" + QCoreApplication::applicationName()
                            + "/crash_reports");
    CrashReportUtil::removeAllCrashReportFiles();

    const QString name = CrashReportUtil::createCrashReportFileName();
    EXPECT_TRUE(CrashReportUtil::isCrashReportFileName(name)) << name.toStdString();
    // Skips the 6 characters of "crash-" and takes the 19 of the date and time.
    QDateTime time = QDateTime::fromString(name.mid(6, 19), "dd-MM-yyyy-hh-mm-ss");
    // The parsed time is taken as local. Changing the specification keeps the digits and reads
    // them as UTC, which is what the name holds; without it the difference would include the
    // zone's offset.
    time.setTimeSpec(Qt::UTC);
    EXPECT_LE(std::abs(time.secsTo(QDateTime::currentDateTimeUtc())), 60) << name.toStdString();

    // Two valid names with the older one first, then three that fail on prefix, extension or date
    // form.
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
    // The files left over show that removal goes by the name check and does not empty the
    // directory.
    EXPECT_EQ(namesIn(crashDir), (QStringList{"crash-03-01-2020-00-00-00.txt", "crash-1-1-2020.log",
                                              "notes.log"}));
}
