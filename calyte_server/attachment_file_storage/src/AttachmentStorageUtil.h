#pragma once

#include <QString>
#include <QtGlobal>

namespace attachment_file_storage_impl {

// Paths and directories of the attachment files.
class AttachmentStorageUtil
{
public:
    AttachmentStorageUtil() = delete;

    // root/h0h1/h2h3/h4..h39, h the lower-case hex SHA-1 of the id's 8 little-endian bytes.
    static QString attachmentFilePathName(qint64 attachmentId, const QString& attachmentsDir);
    // The thumbnail beside the attachment file.
    static QString thumbnailFilePathName(const QString& attachmentFilePathName);
    // Creates the absolute directory with its missing parents, the owner's only; false for a
    // relative path or when it does not exist afterwards.
    static bool ensurePath(const QString& dirPath);
    // True when nothing is left at the path. The directories that the removal empties go too, up
    // to the two hash levels and the attachments root.
    static bool deleteFile(const QString& filePath);
};

}  // namespace attachment_file_storage_impl
