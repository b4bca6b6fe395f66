#pragma once

#include "ApplicationLoggerConfig.h"
#include "LogEvent.h"

#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QObject>
#include <QString>

// The one logger of the process. Every Qt message of every thread passes through its message
// handler once global() has been called.
class ApplicationLogger : public QObject
{
    Q_OBJECT

public:
    ~ApplicationLogger() override = default;

    static ApplicationLogger* global();

    virtual ApplicationLoggerConfig config() const = 0;
    virtual void setConfig(const ApplicationLoggerConfig& config) = 0;
    virtual QString createCrashReportFileName() = 0;
    virtual void removeAllCrashReportFiles() = 0;
    // The first `size` bytes of the retained lines (all of them when size is negative).
    virtual QString logTail(int size) const = 0;
    virtual QList<QFileInfo> logFilesListedByTime() const = 0;
    virtual QList<QFileInfo> crashReportFilesListedByTime() const = 0;
    virtual QDir logDir() const = 0;
    virtual QDir crashReportsDir() const = 0;

signals:
    // Emitted on the logging thread, under the logger's lock, for every line kept.
    void logEvent(const LogEvent& event);

protected:
    ApplicationLogger() : QObject(nullptr) {}
};
