#pragma once

#include "ApplicationLogger.h"
#include "LogEventFilter.h"
#include "LogTail.h"

#include <QtGlobal>

namespace application_logger_impl {

class ApplicationLoggerImpl : public ApplicationLogger
{
public:
    ApplicationLoggerImpl();

    ApplicationLoggerConfig config() const override;
    void setConfig(const ApplicationLoggerConfig& config) override;
    QString createCrashReportFileName() override;
    void removeAllCrashReportFiles() override;
    QString logTail(int size) const override;
    QList<QFileInfo> logFilesListedByTime() const override;
    QList<QFileInfo> crashReportFilesListedByTime() const override;
    QDir logDir() const override;
    QDir crashReportsDir() const override;

    void handle(const LogEvent& event);
    // Ends the current log file, so that the next line starts a new one in the configured
    // directory (a changed directory otherwise applies only once the open file is full).
    void closeCurrentLogFile();
    // Turns one Qt message into an event and hands it to the process's logger.
    static void handleMessage(QtMsgType type, const QMessageLogContext& context,
                              const QString& message);

private:
    ApplicationLoggerConfig m_config;
    LogEventFilter m_eventFilter;
    LogTail m_tail;
};

}  // namespace application_logger_impl
