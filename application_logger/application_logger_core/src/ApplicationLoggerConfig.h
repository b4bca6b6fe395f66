#pragma once

#include "LogSeverity.h"

#include <QString>

// Settings of the application logger. The default-constructed record is null: console and
// files off, only fatal and critical messages kept.
class ApplicationLoggerConfig
{
public:
    static constexpr qint64 MinLogFileSize = 1048576;
    static constexpr qint64 MaxLogFileSize = 1073741824;
    static constexpr int MaxLogFileCount = 1024;

    ApplicationLoggerConfig() = default;
    // The file size is clamped to 1 MiB..1 GiB and the file count to 1..1024.
    ApplicationLoggerConfig(bool writeToConsole, bool writeToFile, const LogSeverity& maxSeverity,
                            qint64 maxLogFileSize, int maxLogFileCount, bool filterEnabled,
                            const QString& filter, const QString& logDir);

    static ApplicationLoggerConfig defaultConfiguration();

    bool isNull() const { return m_isNull; }
    bool writeToConsole() const { return m_writeToConsole; }
    bool writeToFile() const { return m_writeToFile; }
    LogSeverity maxSeverity() const { return m_maxSeverity; }
    qint64 maxLogFileSize() const { return m_maxLogFileSize; }
    int maxLogFileCount() const { return m_maxLogFileCount; }
    bool filterEnabled() const { return m_filterEnabled; }
    QString filter() const { return m_filter; }
    QString logDir() const { return m_logDir; }

    // Every field but the null flag.
    bool operator==(const ApplicationLoggerConfig& other) const;
    bool operator!=(const ApplicationLoggerConfig& other) const { return !(*this == other); }

private:
    bool m_isNull = true;
    bool m_writeToConsole = false;
    bool m_writeToFile = false;
    LogSeverity m_maxSeverity = LogSeverity::Critical;
    qint64 m_maxLogFileSize = 0;
    qint32 m_maxLogFileCount = 0;
    bool m_filterEnabled = false;
    QString m_filter;
    QString m_logDir;
};
