#include "ApplicationLoggerImpl.h"

#include "CrashLogState.h"
#include "CrashReportUtil.h"
#include "LogEventUtil.h"
#include "LogFileUtil.h"
#include "SystemConsoleUtil.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMutexLocker>
#include <QRecursiveMutex>
#include <cstring>

namespace application_logger_impl {

namespace {

// Recursive: the messages of setConfig, and anything a directly connected receiver of
// logEvent does with the logger, come back on the thread that already holds it.
QRecursiveMutex GlobalMutex;

void GlobalMessageHandler(QtMsgType type, const QMessageLogContext& context,
                          const QString& message)
{
    if (type == QtCriticalMsg && context.category != nullptr
        && std::strcmp(context.category, "crash") == 0) {
        CrashReportUtil::handle(message);
    }
    ApplicationLoggerImpl::handleMessage(type, context, message);
}

void restoreDefaultMessageHandler()
{
    CrashLogState::setInstalled(false);
    qInstallMessageHandler(nullptr);
}

}  // namespace

// The default is taken without a word and without making its folders: a program sets its own
// configuration next, and the console is to name only the folders in use.
ApplicationLoggerImpl::ApplicationLoggerImpl()
    : m_config(ApplicationLoggerConfig::defaultConfiguration()), m_eventFilter(m_config.filter())
{
    qRegisterMetaType<LogEvent>("LogEvent");
    CrashLogState::configure(m_config, m_eventFilter);
    CrashReportUtil::prepare();
    // Installed only now, so nothing re-enters the instance while it is being built.
    qInstallMessageHandler(&GlobalMessageHandler);
    CrashLogState::setInstalled(true);
    qAddPostRoutine(&restoreDefaultMessageHandler);
}

void ApplicationLoggerImpl::handleMessage(QtMsgType type, const QMessageLogContext& context,
                                          const QString& message)
{
    static_cast<ApplicationLoggerImpl*>(ApplicationLogger::global())
        ->handle(LogEventUtil::createLogEvent(type, context, message));
}

void ApplicationLoggerImpl::handle(const LogEvent& event)
{
    QMutexLocker locker(&GlobalMutex);
    if (event.severity().value() > m_config.maxSeverity().value())
        return;
    if (m_config.filterEnabled() && !m_eventFilter.isMatch(event))
        return;
    // Built with its line end in one buffer: every allocation counts on a heap that a wave of
    // closed connections has fragmented.
    const QByteArray line = LogEventUtil::toUtf8Line(event);
    if (m_config.writeToConsole())
        SystemConsoleUtil::write(event.severity(), line);
    if (m_config.writeToFile())
        LogFileUtil::write(m_config, line);
    m_tail.append(line);
    emit logEvent(event);
}

void ApplicationLoggerImpl::closeCurrentLogFile()
{
    QMutexLocker locker(&GlobalMutex);
    LogFileUtil::closeCurrentLogFile();
}

ApplicationLoggerConfig ApplicationLoggerImpl::config() const
{
    QMutexLocker locker(&GlobalMutex);
    return m_config;
}

void ApplicationLoggerImpl::setConfig(const ApplicationLoggerConfig& config)
{
    QMutexLocker locker(&GlobalMutex);
    // The application's names may have changed since: the crash report texts follow them.
    CrashReportUtil::prepare();
    if (config == m_config)
        return;
    m_config = config;
    m_eventFilter = LogEventFilter(m_config.filter());
    CrashLogState::configure(m_config, m_eventFilter);
    qInfo() << "Logs write to a log files are: "
            << (m_config.writeToFile() ? "ENABLED" : "DISABLED");
    if (m_config.writeToFile())
        qInfo() << "Current Logs directory: " << LogFileUtil::logsDir(m_config).absolutePath();
    qInfo() << "Current Crash Reports directory: "
            << CrashReportUtil::crashReportsDir().absolutePath();
}

QString ApplicationLoggerImpl::createCrashReportFileName()
{
    return CrashReportUtil::createCrashReportFileName();
}

void ApplicationLoggerImpl::removeAllCrashReportFiles()
{
    CrashReportUtil::removeAllCrashReportFiles();
}

QString ApplicationLoggerImpl::logTail(int size) const
{
    QMutexLocker locker(&GlobalMutex);
    QByteArray all = m_tail.join();
    if (size >= 0 && size < all.size())
        all.truncate(size);
    return QString::fromUtf8(all);
}

QList<QFileInfo> ApplicationLoggerImpl::logFilesListedByTime() const
{
    QMutexLocker locker(&GlobalMutex);
    return LogFileUtil::logFilesSortedByModificationTimeAsc(m_config);
}

QList<QFileInfo> ApplicationLoggerImpl::crashReportFilesListedByTime() const
{
    QMutexLocker locker(&GlobalMutex);
    return CrashReportUtil::crashReportFilesListedByTime();
}

QDir ApplicationLoggerImpl::logDir() const
{
    QMutexLocker locker(&GlobalMutex);
    return LogFileUtil::logsDir(m_config);
}

QDir ApplicationLoggerImpl::crashReportsDir() const
{
    return CrashReportUtil::crashReportsDir();
}

}  // namespace application_logger_impl

ApplicationLogger* ApplicationLogger::global()
{
    static application_logger_impl::ApplicationLoggerImpl globalInstance;
    return &globalInstance;
}
