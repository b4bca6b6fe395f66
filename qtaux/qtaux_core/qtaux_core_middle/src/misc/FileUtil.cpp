#include "FileUtil.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {
constexpr qint64 kReadChunkSize = 1048576;
}

QFile* FileUtil::open(const QString& path, QIODevice::OpenMode mode, QObject* parent)
{
    auto* file = new QFile(path, parent);
    if (file->open(mode))
        return file;
    qCritical() << "Failed to open File: " << path << mode;
    delete file;
    return nullptr;
}

bool FileUtil::readAll(const QString& path, QByteArray* out)
{
    QFile file(path);
    if (!file.exists()) {
        qCritical() << "File does not exist:" << path << ".";
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        qCritical() << "Cannot open file:" << path << ";" << file.errorString();
        return false;
    }

    QByteArray accumulator;
    QByteArray buffer(kReadChunkSize, Qt::Uninitialized);
    bool atEnd = false;
    for (;;) {
        const qint64 n = file.read(buffer.data(), buffer.size());
        if (n < 0)
            break;
        if (n == 0) {
            // A read of nothing is the end of the file; atEnd() is not used because it compares
            // against the reported size, which is 0 for kernel files such as those under /proc.
            atEnd = true;
            break;
        }
        accumulator.append(buffer.constData(), n);
    }
    if (!atEnd) {
        qCritical() << "Cannot read file:" << path << ";" << file.errorString();
        return false;
    }
    *out = accumulator;
    return true;
}

bool FileUtil::writeAll(const QString& path, const QByteArray& data)
{
    // The new content goes to a temporary file beside the target and replaces it by a rename only
    // when complete, so a crash or a full disk never leaves a truncated file behind.
    const QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Truncate;
    QSaveFile file(path);
    if (!file.open(mode)) {
        qCritical() << "Failed to open File: " << path << mode;
        return false;
    }

    const char* next = data.constData();
    qint64 remaining = data.size();
    while (remaining > 0) {
        const qint64 written = file.write(next, remaining);
        if (written <= 0) {
            // A write that accepts nothing would otherwise be retried forever.
            qCritical() << "Error write to File:" << path << file.errorString();
            file.cancelWriting();
            return false;
        }
        next += written;
        remaining -= written;
    }
    if (!file.commit()) {
        qCritical() << "Error write to File:" << path << file.errorString();
        return false;
    }
    return true;
}

bool FileUtil::makeOwnerOnlyPath(const QString& absolutePath)
{
    const QDir dir(absolutePath);
    if (dir.exists())
        return true;
    const QString parent = QFileInfo(absolutePath).absolutePath();
    if (parent != absolutePath && !makeOwnerOnlyPath(parent))
        return false;
    return QDir().mkdir(absolutePath, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) || dir.exists();
}
