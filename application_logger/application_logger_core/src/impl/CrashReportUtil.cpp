#include "CrashReportUtil.h"

#include "ApplicationLoggerImpl.h"
#include "CrashLog.h"
#include "CrashLogState.h"
#include "LogFileUtil.h"
#include "SignalSafeBuffer.h"
#include "SignalSafeText.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSysInfo>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace application_logger_impl {

namespace {

const QString CrashReportFileExtension = QStringLiteral(".log");

// Where a report goes and the debug line's text up to the report's file name.
struct ReportLocation
{
    QString directory;
    QByteArray encodedDirectory;
    QByteArray wrotePrefix;
};

// What a report needs beyond its text, prepared in normal code for a signal handler to read.
struct PreparedTexts
{
    bool hasPrivateDirectory = false;
    ReportLocation privateDirectory;  // under the application-data location, the owner's only
    ReportLocation workingDirectory;  // where reports go when that cannot be made
    QByteArray header;                // the Application, Version and Platform lines
    QByteArray wroteSuffix;           // the debug line's text after the file name
};

constexpr std::size_t PathCapacity = 4096 + 64;
constexpr std::size_t FileNameCapacity = 64;

// Two sets of texts: prepare() writes the one not in use, then publishes it. Readers count
// themselves in first, and prepare() waits until none is left before it writes, so a handler
// never reads texts that change under it.
QBasicMutex PrepareMutex;
std::atomic<const PreparedTexts*> CurrentTexts{nullptr};
std::atomic<int> SignalSafeReaders{0};

PreparedTexts* preparedTextsStorage()
{
    static auto* const storage = new PreparedTexts[2];
    return storage;
}

// The debug line's site: handle() logs from it in normal code as well.
const CrashLog::Site WroteSite("default",
                               "static void application_logger_impl::CrashReportUtil::handle(const QString &)",
                               __LINE__);

// Stands for the file name while the texts are made; the debug stream leaves it as it is.
constexpr QLatin1String FileNamePlaceholder("crash-00-00-0000-00-00-00.log");

void prepareLocation(ReportLocation* location, const QString& directory, QByteArray* wroteSuffix)
{
    location->directory = QDir::fromNativeSeparators(QDir(directory).absolutePath());
    location->encodedDirectory = QFile::encodeName(location->directory);
    // The debug stream's quoting of the path, split around the file name.
    QString message;
    QDebug(&message) << "Wrote new Crash Report by path: "
                     << QDir::fromNativeSeparators(location->directory + QLatin1Char('/')
                                                   + FileNamePlaceholder);
    if (message.endsWith(QLatin1Char(' ')))
        message.chop(1);
    const qsizetype at = message.lastIndexOf(FileNamePlaceholder);
    location->wrotePrefix = message.left(at).toUtf8();
    *wroteSuffix = message.mid(at + FileNamePlaceholder.size()).toUtf8();
}

void connectToApplicationNames()
{
    static std::atomic<QCoreApplication*> connected{nullptr};
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr || connected.exchange(app) == app)
        return;
    // The directory follows the organisation and application names, the header the version.
    for (const auto signal : {&QCoreApplication::organizationNameChanged,
                              &QCoreApplication::organizationDomainChanged,
                              &QCoreApplication::applicationNameChanged,
                              &QCoreApplication::applicationVersionChanged})
        QObject::connect(app, signal, app, &CrashReportUtil::prepare, Qt::DirectConnection);
}

// Signal-safe: makes the missing directories of the path with mode 0700, as
// LogFileUtil::makePrivatePath does, and restricts the last one to the owner; true when it is a
// directory then.
bool makePrivateDirectory(const QByteArray& directory)
{
    char path[PathCapacity];
    const std::size_t size = std::size_t(directory.size());
    if (size == 0 || size >= sizeof path)
        return false;
    std::memcpy(path, directory.constData(), size);
    path[size] = '\0';
    struct stat status{};
    for (std::size_t end = 1; end <= size; ++end) {
        if (end < size && path[end] != '/')
            continue;
        const char kept = path[end];
        path[end] = '\0';
        if (::stat(path, &status) != 0 && ::mkdir(path, 0700) == 0)
            ::chmod(path, 0700);
        path[end] = kept;
    }
    if (::stat(path, &status) != 0 || !S_ISDIR(status.st_mode))
        return false;
    ::chmod(path, 0700);
    return true;
}

// Signal-safe: writes one report file and gives its name and location.
bool writeReportFile(const PreparedTexts& texts, QByteArrayView report, SignalSafeBuffer* fileName,
                     const ReportLocation** used)
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const SignalSafeText::UtcTime time = SignalSafeText::utcTime(now.tv_sec);
    fileName->append("crash-");
    SignalSafeText::appendFileNameTime(fileName, time);
    fileName->append(".log");

    const ReportLocation* location = &texts.workingDirectory;
    if (texts.hasPrivateDirectory && makePrivateDirectory(texts.privateDirectory.encodedDirectory))
        location = &texts.privateDirectory;
    char pathData[PathCapacity];
    SignalSafeBuffer path(pathData, sizeof pathData);
    path.append(location->encodedDirectory.constData(), std::size_t(location->encodedDirectory.size()));
    path.append('/');
    path.append(fileName->data(), fileName->size());
    path.append('\0');
    if (path.isCut() || fileName->isCut())
        return false;

    // A report of the same second (a crash right after a restart) is kept: the new one follows it.
    const int file = ::open(pathData, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (file < 0)
        return false;
    // The earlier report may have a mode of its own.
    ::fchmod(file, 0600);
    struct stat status{};
    if (::fstat(file, &status) == 0 && status.st_size > 0)
        SignalSafeText::writeAll(file, "\r\n\r\n");
    SignalSafeText::writeAll(file, "Please, send this crash report to application manufacturer.\r\n\r\n");
    char stampData[64];
    SignalSafeBuffer stamp(stampData, sizeof stampData);
    stamp.append("Timestamp: ");
    SignalSafeText::appendTextDate(&stamp, time);
    stamp.append("\r\n");
    SignalSafeText::writeAll(file, stamp.data(), stamp.size());
    SignalSafeText::writeAll(file, texts.header.constData(), std::size_t(texts.header.size()));
    SignalSafeText::writeAll(file, report.data(), std::size_t(report.size()));
    ::close(file);
    *used = location;
    return true;
}

QList<QFileInfo> listCrashReportFiles()
{
    QList<QFileInfo> files;
    const QFileInfoList entries = CrashReportUtil::crashReportsDir().entryInfoList(
        {QStringLiteral("*") + CrashReportFileExtension}, QDir::Files, QDir::NoSort);
    for (const QFileInfo& entry : entries) {
        if (CrashReportUtil::isCrashReportFileName(entry.fileName()))
            files.append(entry);
    }
    return files;
}

}  // namespace

bool CrashReportUtil::isCrashReportFileName(const QString& fileName)
{
    static const QRegularExpression pattern(
        QStringLiteral("^crash-\\d{2}-\\d{2}-\\d{4}-\\d{2}-\\d{2}-\\d{2}\\.log$"));
    return pattern.match(fileName).hasMatch();
}

QDir CrashReportUtil::crashReportsDir()
{
    const QString appData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (!appData.isEmpty()) {
        const QString dir = QDir::fromNativeSeparators(appData + QStringLiteral("/crash_reports"));
        if (LogFileUtil::makePrivatePath(dir)) {
            LogFileUtil::restrictToOwner(dir, true);
            return QDir(dir);
        }
    }
    return QDir(QString());
}

QString CrashReportUtil::createCrashReportFileName()
{
    return QStringLiteral("crash-")
           + QDateTime::currentDateTimeUtc().toString(QStringLiteral("dd-MM-yyyy-hh-mm-ss"))
           + CrashReportFileExtension;
}

void CrashReportUtil::prepare()
{
    connectToApplicationNames();
    // Made before the lock is taken: nothing that might log runs under it.
    PreparedTexts texts;
    const QString appData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    texts.hasPrivateDirectory = !appData.isEmpty();
    if (texts.hasPrivateDirectory)
        prepareLocation(&texts.privateDirectory, appData + QStringLiteral("/crash_reports"),
                        &texts.wroteSuffix);
    prepareLocation(&texts.workingDirectory, QString(), &texts.wroteSuffix);
    texts.header =
        QStringLiteral("Application: %1\r\n").arg(QCoreApplication::applicationName()).toUtf8()
        + QStringLiteral("Version: %1\r\n").arg(QCoreApplication::applicationVersion()).toUtf8()
        + QStringLiteral("Platform: %1\r\n\r\n").arg(QSysInfo::prettyProductName()).toUtf8();

    QMutexLocker locker(&PrepareMutex);
    PreparedTexts* storage = preparedTextsStorage();
    PreparedTexts* next = CurrentTexts.load() == &storage[0] ? &storage[1] : &storage[0];
    // A handler may still read the texts not in use; after a crash it does so until the end.
    while (SignalSafeReaders.load() != 0)
        QThread::yieldCurrentThread();
    *next = std::move(texts);
    CurrentTexts.store(next);
}

void CrashReportUtil::writeSignalSafe(QByteArrayView report)
{
    SignalSafeReaders.fetch_add(1);
    const PreparedTexts* texts = CurrentTexts.load();
    char nameData[FileNameCapacity];
    SignalSafeBuffer fileName(nameData, sizeof nameData);
    const ReportLocation* location = nullptr;
    if (texts != nullptr && writeReportFile(*texts, report, &fileName, &location)) {
        char messageData[PathCapacity + 128];
        SignalSafeBuffer message(messageData, sizeof messageData);
        message.append(location->wrotePrefix.constData(), std::size_t(location->wrotePrefix.size()));
        message.append(fileName.data(), fileName.size());
        message.append(texts->wroteSuffix.constData(), std::size_t(texts->wroteSuffix.size()));
        CrashLogState::writeLine(WroteSite, LogSeverity::Debug,
                                 QByteArrayView(message.data(), qsizetype(message.size())), false);
    }
    SignalSafeReaders.fetch_sub(1);
}

void CrashReportUtil::handle(const QString& report)
{
    prepare();
    QString path;
    {
        QMutexLocker locker(&PrepareMutex);
        const QByteArray text = report.toUtf8();
        char nameData[FileNameCapacity];
        SignalSafeBuffer fileName(nameData, sizeof nameData);
        const ReportLocation* location = nullptr;
        if (!writeReportFile(*CurrentTexts.load(), text, &fileName, &location))
            return;
        path = location->directory + QLatin1Char('/')
               + QString::fromLatin1(fileName.data(), qsizetype(fileName.size()));
    }

    // This runs inside Qt's message handler, where Qt turns any further message into raw
    // stderr text; hand the line to the logger directly so it stays an ordinary log line.
    QString message;
    QDebug(&message) << "Wrote new Crash Report by path: " << path;
    if (message.endsWith(QLatin1Char(' ')))
        message.chop(1);  // the stream's separator after the last item
    const QMessageLogContext context(__FILE__, WroteSite.line(), Q_FUNC_INFO, "default");
    ApplicationLoggerImpl::handleMessage(QtDebugMsg, context, message);
}

QList<QFileInfo> CrashReportUtil::crashReportFilesListedByTime()
{
    QList<QFileInfo> files = listCrashReportFiles();
    std::sort(files.begin(), files.end(), [](const QFileInfo& a, const QFileInfo& b) {
        return a.lastModified() < b.lastModified();
    });
    return files;
}

void CrashReportUtil::removeAllCrashReportFiles()
{
    for (const QFileInfo& file : listCrashReportFiles())
        QFile::remove(file.absoluteFilePath());
}

}  // namespace application_logger_impl
