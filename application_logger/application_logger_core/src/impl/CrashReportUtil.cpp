#include "CrashReportUtil.h"

#include "ApplicationLoggerImpl.h"
#include "LogFileUtil.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSysInfo>
#include <algorithm>

namespace application_logger_impl {

namespace {

const QString CrashReportFileExtension = QStringLiteral(".log");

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

void CrashReportUtil::handle(const QString& report)
{
    const QString path = QDir::fromNativeSeparators(crashReportsDir().absolutePath()
                                                    + QLatin1Char('/')
                                                    + createCrashReportFileName());
    QFile file(path);
    // A report of the same second (a crash right after a restart) is kept: the new one follows it.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered,
                   QFile::ReadOwner | QFile::WriteOwner))
        return;
    // The earlier report may have a mode of its own.
    LogFileUtil::restrictToOwner(path, false);
    if (file.size() > 0)
        file.write("\r\n\r\n");
    file.write("Please, send this crash report to application manufacturer.\r\n\r\n");
    file.write(QStringLiteral("Timestamp: %1\r\n")
                   .arg(QDateTime::currentDateTimeUtc().toString(Qt::TextDate))
                   .toUtf8());
    file.write(QStringLiteral("Application: %1\r\n").arg(QCoreApplication::applicationName()).toUtf8());
    file.write(
        QStringLiteral("Version: %1\r\n").arg(QCoreApplication::applicationVersion()).toUtf8());
    file.write(QStringLiteral("Platform: %1\r\n\r\n").arg(QSysInfo::prettyProductName()).toUtf8());
    file.write(report.toUtf8());
    file.flush();
    file.close();

    // This runs inside Qt's message handler, where Qt turns any further message into raw
    // stderr text; hand the line to the logger directly so it stays an ordinary log line.
    QString message;
    QDebug(&message) << "Wrote new Crash Report by path: " << path;
    if (message.endsWith(QLatin1Char(' ')))
        message.chop(1);  // the stream's separator after the last item
    const QMessageLogContext context(__FILE__, __LINE__, Q_FUNC_INFO, "default");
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
