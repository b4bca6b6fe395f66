/*
 * Builds logger settings with sizes and counts forced into range, supplies the starting settings,
 * and compares two records so that the logger can skip a configuration equal to its own.
 */
#include "ApplicationLoggerConfig.h"

#include <algorithm>

// Out-of-range numbers are pulled to the nearest limit instead of rejected: a file count of 0 or
// -5 becomes 1, and 5000 becomes 1024.
ApplicationLoggerConfig::ApplicationLoggerConfig(bool writeToConsole, bool writeToFile,
                                                 const LogSeverity& maxSeverity,
                                                 qint64 maxLogFileSize, int maxLogFileCount,
                                                 bool filterEnabled, const QString& filter,
                                                 const QString& logDir)
    : m_isNull(false),
      m_writeToConsole(writeToConsole),
      m_writeToFile(writeToFile),
      m_maxSeverity(maxSeverity),
      m_maxLogFileSize(std::max(std::min(maxLogFileSize, MaxLogFileSize), MinLogFileSize)),
      m_maxLogFileCount(std::max(std::min(maxLogFileCount, MaxLogFileCount), 1)),
      m_filterEnabled(filterEnabled),
      m_filter(filter),
      m_logDir(logDir)
{
}

ApplicationLoggerConfig ApplicationLoggerConfig::defaultConfiguration()
{
    return ApplicationLoggerConfig(true, true, LogSeverity::Debug, MinLogFileSize, 10, false,
                                   QString(""), QString(""));
}

bool ApplicationLoggerConfig::operator==(const ApplicationLoggerConfig& other) const
{
    // A null record never equals one built from arguments: its file size is 0, while the clamp
    // gives the other at least MinLogFileSize.
    return m_writeToConsole == other.m_writeToConsole && m_writeToFile == other.m_writeToFile
           && m_maxSeverity == other.m_maxSeverity && m_maxLogFileSize == other.m_maxLogFileSize
           && m_maxLogFileCount == other.m_maxLogFileCount
           && m_filterEnabled == other.m_filterEnabled && m_filter == other.m_filter
           && m_logDir == other.m_logDir;
}
