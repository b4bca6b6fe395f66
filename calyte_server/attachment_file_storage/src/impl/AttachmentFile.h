#pragma once

#include "AppendAttachmentChunkError.h"

#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QString>
#include <QtGlobal>

namespace attachment_file_storage_impl {

// One attachment file with the handle that chunk writes and reads share. The handle is opened on
// first use and closed with the object.
class AttachmentFile : public QObject
{
    Q_OBJECT

public:
    AttachmentFile(qint64 attachmentId, const QString& filePathName);

    qint64 attachmentId() const { return m_attachmentId; }

    // Writes the chunk at chunkOffset, which must not lie beyond the file's end; a chunk that
    // starts inside the file cuts it back to chunkOffset first. attachmentFileSize is the size
    // the uploader announced. *actuallyWritten may end below the chunk's length (write the rest
    // later). Each failure logs one critical line.
    AppendAttachmentChunkError writeAttachmentChunk(qint64 chunkOffset, const QByteArray& chunkData,
                                                    qint64 attachmentFileSize, qint64* actuallyWritten);
    // Up to chunkLength bytes from chunkOffset: fewer near the end, none beyond it.
    bool readAttachmentChunk(qint64 chunkOffset, int chunkLength, QByteArray* out);

private:
    bool openForWriting();

    const qint64 m_attachmentId;
    QFile m_file;
};

}  // namespace attachment_file_storage_impl
