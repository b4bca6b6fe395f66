#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <unistd.h>

// The descriptors of this process whose link reads target: a file's path, with " (deleted)"
// after it once the file is removed.
inline int descriptorsLinkedTo(const QByteArray& target)
{
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    int count = 0;
    for (const QString& name : descriptors.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        char link[4096];
        const ssize_t size = ::readlink(QFile::encodeName(descriptors.filePath(name)).constData(), link, sizeof link);
        count += size > 0 && QByteArray(link, size) == target;
    }
    return count;
}
