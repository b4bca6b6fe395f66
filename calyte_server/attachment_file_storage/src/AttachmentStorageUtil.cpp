/*
 * Derives where an attachment lives on disk from its id and the root alone, so that no path has to
 * be stored to find a file again. It also creates the directories on the way there and, after a
 * deletion, removes those that have become empty.
 */
#include "AttachmentStorageUtil.h"

#include "FileUtil.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

namespace attachment_file_storage_impl {

QString AttachmentStorageUtil::attachmentFilePathName(qint64 attachmentId, const QString& attachmentsDir)
{
    char bytes[sizeof(qint64)];
    // A fixed byte order gives an id the same path on hosts of either endianness.
    qToLittleEndian(attachmentId, bytes);
    const QString h = QString::fromLatin1(
        QCryptographicHash::hash(QByteArray(bytes, sizeof(bytes)), QCryptographicHash::Sha1).toHex());
    return attachmentsDir + QLatin1Char('/') + h.left(2) + QLatin1Char('/') + h.mid(2, 2) + QLatin1Char('/')
           + h.mid(4);
}

QString AttachmentStorageUtil::thumbnailFilePathName(const QString& attachmentFilePathName)
{
    return attachmentFilePathName + QStringLiteral("_thumb.png");
}

bool AttachmentStorageUtil::ensurePath(const QString& dirPath)
{
    if (QDir::isRelativePath(dirPath))
        return false;
    return FileUtil::makeOwnerOnlyPath(QDir::cleanPath(dirPath));
}

bool AttachmentStorageUtil::deleteFile(const QString& filePath)
{
    const QFileInfo info(filePath);
    // exists() follows links and is false for a dangling one, which still has to be removed.
    if (!info.exists() && !info.isSymLink())
        return true;
    if (!QFile::remove(info.absoluteFilePath()))
        return false;
    // The two hash levels and the attachments root.
    QDir dir = info.absoluteDir();
    // For /a/3f/9c/x under the root /a the passes try /a/3f/9c, /a/3f and /a, and stop at the
    // first that still holds an entry.
    for (int level = 0; level < 3; ++level) {
        if (!dir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
            break;
        const QString emptied = dir.absolutePath();
        if (!dir.cdUp())
            break;
        // rmdir, not a recursive removal: it cannot take anything that appeared meanwhile.
        QDir().rmdir(emptied);
    }
    return true;
}

}  // namespace attachment_file_storage_impl
