#include "LogFileUtil.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>
#include <atomic>
#include <fcntl.h>
#include <unistd.h>

namespace application_logger_impl {

namespace {

const QString LogFileExtension = QStringLiteral(".log");

QFile& singleLogFile()
{
    static QFile file;
    return file;
}

// A duplicate of the current log file's descriptor for the lines of a signal handler, -1 while
// no file is open. It is never closed, only pointed at each new file, so a handler that has
// read it never writes into a descriptor that meanwhile names something else.
int CrashLineDuplicate = -1;  // under the logger's lock
std::atomic<int> CrashLineFileDescriptor{-1};

void followOpenedLogFile(int fileDescriptor)
{
    if (CrashLineDuplicate < 0)
        CrashLineDuplicate = ::fcntl(fileDescriptor, F_DUPFD_CLOEXEC, 0);
    else if (::dup3(fileDescriptor, CrashLineDuplicate, O_CLOEXEC) < 0)
        return;
    CrashLineFileDescriptor.store(CrashLineDuplicate);
}

void closeLogFile(QFile& file)
{
    CrashLineFileDescriptor.store(-1);
    file.close();
}

}  // namespace

bool LogFileUtil::isLogFileName(const QString& fileName)
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}-\\d{2}-\\d{2}-\\d{2}-\\d{3}\\.log$"));
    return pattern.match(fileName).hasMatch();
}

QDir LogFileUtil::logsDir(const ApplicationLoggerConfig& config)
{
    const QString configured = QDir::fromNativeSeparators(config.logDir());
    // A directory given by the operator may be shared: only one made here is restricted.
    if (!configured.isEmpty() && makePrivatePath(configured))
        return QDir(configured);
    // An undeterminable location must not turn into "/logs" at the file-system root.
    const QString appData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (!appData.isEmpty()) {
        const QString dir = QDir::fromNativeSeparators(appData + QStringLiteral("/logs"));
        if (makePrivatePath(dir)) {
            restrictToOwner(dir, true);
            return QDir(dir);
        }
    }
    return QDir(QString());
}

bool LogFileUtil::makePrivatePath(const QString& path)
{
    QStringList missing;
    QString current = QDir::cleanPath(QDir(path).absolutePath());
    while (!QFileInfo::exists(current)) {
        missing.prepend(current);
        const QString parent = QFileInfo(current).path();
        if (parent == current)
            break;
        current = parent;
    }
    for (const QString& dir : std::as_const(missing)) {
        if (QDir().mkdir(dir))
            restrictToOwner(dir, true);
    }
    return QFileInfo(path).isDir();
}

bool LogFileUtil::restrictToOwner(const QString& path, bool isDirectory)
{
    QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
    if (isDirectory)
        permissions |= QFile::ExeOwner;
    return QFile::setPermissions(path, permissions);
}

void LogFileUtil::write(const ApplicationLoggerConfig& config, const QByteArray& line)
{
    QFile& file = singleLogFile();
    if (file.isOpen() && file.size() > config.maxLogFileSize())
        closeLogFile(file);
    if (!file.isOpen()) {
        const QDir dir = logsDir(config);
        const QString name =
            QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd-hh-mm-ss-zzz"))
            + LogFileExtension;
        file.setFileName(QDir::fromNativeSeparators(dir.absolutePath() + QLatin1Char('/') + name));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered | QIODevice::NewOnly,
                       QFile::ReadOwner | QFile::WriteOwner))
            return;
        restrictToOwner(file.fileName(), false);
        followOpenedLogFile(file.handle());
        cleanupOldLogFiles(config);
    }
    if (file.write(line) == 0)
        closeLogFile(file);
}

void LogFileUtil::closeCurrentLogFile()
{
    closeLogFile(singleLogFile());
}

int LogFileUtil::crashLineFileDescriptor()
{
    return CrashLineFileDescriptor.load();
}

void LogFileUtil::cleanupOldLogFiles(const ApplicationLoggerConfig& config)
{
    QList<QFileInfo> files = logFilesSortedByModificationTimeAsc(config);
    while (files.size() > config.maxLogFileCount())
        QFile::remove(files.takeFirst().absoluteFilePath());
}

QList<QFileInfo> LogFileUtil::logFilesSortedByModificationTimeAsc(
    const ApplicationLoggerConfig& config)
{
    const QDir dir = logsDir(config);
    QList<QFileInfo> files;
    const QFileInfoList entries =
        dir.entryInfoList({QStringLiteral("*") + LogFileExtension}, QDir::Files, QDir::NoSort);
    for (const QFileInfo& entry : entries) {
        if (isLogFileName(entry.fileName()))
            files.append(entry);
    }
    // Names carry the opening time, so they order files whose times are equal.
    std::sort(files.begin(), files.end(), [](const QFileInfo& a, const QFileInfo& b) {
        const QDateTime ta = a.lastModified();
        const QDateTime tb = b.lastModified();
        if (ta != tb)
            return ta < tb;
        return a.fileName() < b.fileName();
    });
    return files;
}

}  // namespace application_logger_impl
