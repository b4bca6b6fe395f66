#pragma once

#include "ApplicationLoggerConfig.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QList>

namespace application_logger_impl {

// The rotating log files. Called only under the logger's lock, which also guards the file
// being written.
class LogFileUtil
{
public:
    static void write(const ApplicationLoggerConfig& config, const QByteArray& line);
    // Creates the directory when it is missing.
    static QDir logsDir(const ApplicationLoggerConfig& config);
    static void cleanupOldLogFiles(const ApplicationLoggerConfig& config);
    // Only files named the way this logger names them; the folder may be shared with others.
    static QList<QFileInfo> logFilesSortedByModificationTimeAsc(
        const ApplicationLoggerConfig& config);
    static bool isLogFileName(const QString& fileName);
    static void closeCurrentLogFile();
};

}  // namespace application_logger_impl
