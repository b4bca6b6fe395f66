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
    // Creates the directory when it is missing, for the owner only.
    static QDir logsDir(const ApplicationLoggerConfig& config);
    static void cleanupOldLogFiles(const ApplicationLoggerConfig& config);
    // Only files named the way this logger names them; the folder may be shared with others.
    static QList<QFileInfo> logFilesSortedByModificationTimeAsc(
        const ApplicationLoggerConfig& config);
    static bool isLogFileName(const QString& fileName);
    static void closeCurrentLogFile();
    // Signal-safe: a descriptor of the log file being written, -1 when none is open.
    static int crashLineFileDescriptor();

    // Logs and crash reports show what the server did: owner only, whatever the umask.
    // Makes the missing directories of the path with mode 0700; true when the path is a
    // directory then. Directories that exist are left as they are.
    static bool makePrivatePath(const QString& path);
    // Mode 0700 for a directory, 0600 for a file.
    static bool restrictToOwner(const QString& path, bool isDirectory);
};

}  // namespace application_logger_impl
