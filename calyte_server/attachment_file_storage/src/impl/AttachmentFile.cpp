/*
 * Holds the one handle through which an attachment file is written and read, and uses the file's
 * length as the measure of how far the upload has come. A write first brings the end of the file
 * to the chunk's offset, then checks the announced size, and only then seeks, writes and flushes.
 * A read takes whichever handle is open, as a read-write one serves it too. Both share one file
 * position, so each seeks before it transfers data.
 */
#include "AttachmentFile.h"

#include "AttachmentStorageUtil.h"

#include <QDebug>
#include <QFileInfo>

namespace attachment_file_storage_impl {

AttachmentFile::AttachmentFile(qint64 attachmentId, const QString& filePathName)
    : m_attachmentId(attachmentId)
    , m_file(filePathName)
{
}

bool AttachmentFile::openForWriting()
{
    // A handle that a read opened cannot write: the file is opened again, read-write.
    if (m_file.isOpen()) {
        if (m_file.isWritable())
            return true;
        m_file.close();
    }
    // Directories are made on the way to a write only, so reading an attachment that has no file
    // creates none.
    const QString dirPath = QFileInfo(m_file.fileName()).absolutePath();
    if (!AttachmentStorageUtil::ensurePath(dirPath)) {
        qCritical() << "Cannot create directory:" << dirPath;
        return false;
    }
    // ReadWrite creates a missing file but keeps the content of an existing one, which lets an
    // upload go on where it stopped. The permissions apply only to a file created here. Unbuffered
    // keeps Qt's own write buffer out of the way, so the count from write() is what the system
    // took.
    if (!m_file.open(QIODevice::ReadWrite | QIODevice::Unbuffered, QFile::ReadOwner | QFile::WriteOwner)) {
        qCritical() << "Cannot open the file for read/write:" << m_file.fileName() << ";" << m_file.errorString();
        return false;
    }
    return true;
}

AppendAttachmentChunkError AttachmentFile::writeAttachmentChunk(qint64 chunkOffset, const QByteArray& chunkData,
                                                                qint64 attachmentFileSize, qint64* actuallyWritten)
{
    *actuallyWritten = 0;
    if (!openForWriting())
        return AppendAttachmentChunkError::FileWriteError;

    // A repeated chunk: with 5000 bytes stored and an offset of 4000 the last 1000 are cut off and
    // written again, and an offset of 0 starts the upload over. The cut stands even if a later
    // check refuses the chunk.
    if (m_file.size() > chunkOffset && !m_file.resize(chunkOffset)) {
        qCritical() << "Cannot resize file:" << m_file.fileName() << ";" << m_file.errorString()
                    << "; chunkOffset:" << chunkOffset << "; m_file.size():" << m_file.size();
        return AppendAttachmentChunkError::FileWriteError;
    }
    // A gap: with 3000 bytes stored, a chunk for offset 4000 would leave 1000 bytes that no chunk
    // had filled.
    if (m_file.size() < chunkOffset) {
        qCritical() << "Chunk offset is greater than file size:" << m_file.fileName() << ";" << m_file.errorString()
                    << "; chunkOffset:" << chunkOffset << "; m_file.size():" << m_file.size();
        return AppendAttachmentChunkError::WrongChunkOffsetError;
    }
    // Reached only when resize() reported success and the file is still longer than the offset.
    if (m_file.size() != chunkOffset) {
        qCritical() << "Chunk offset differs from file size:" << m_file.fileName() << ";" << m_file.errorString()
                    << "; chunkOffset:" << chunkOffset << "; m_file.size():" << m_file.size();
        return AppendAttachmentChunkError::WrongChunkOffsetError;
    }
    // With 4000 bytes stored and 5000 announced, a chunk of 1000 passes and completes the file,
    // while 1001 bytes are refused before anything is written.
    if (m_file.size() + chunkData.size() > attachmentFileSize) {
        qCritical() << "chunkData too long:" << m_file.fileName() << ";" << m_file.errorString()
                    << "; attachmentFileSizeReportedByClient:" << attachmentFileSize
                    << "; m_file.size():" << m_file.size() << "; chunkData.length():" << chunkData.size();
        return AppendAttachmentChunkError::ChunkDataTooLongError;
    }
    // Needed even at the end of the file, because an earlier read may have moved the position.
    if (!m_file.seek(chunkOffset)) {
        qCritical() << "Cannot seek the file:" << m_file.fileName() << ";" << m_file.errorString()
                    << "; chunkOffset:" << chunkOffset;
        return AppendAttachmentChunkError::FileWriteError;
    }
    if (m_file.pos() != chunkOffset) {
        qCritical() << "m_file.pos() != chunkOffset:" << m_file.fileName() << ";" << m_file.errorString()
                    << "; m_file.pos():" << m_file.pos() << "; chunkOffset:" << chunkOffset;
        return AppendAttachmentChunkError::FileWriteError;
    }
    // Fewer bytes than given, even 0, is no error: the caller comes back with the rest.
    const qint64 written = m_file.write(chunkData);
    if (written < 0) {
        qCritical() << m_file.fileName() << ";" << m_file.errorString();
        return AppendAttachmentChunkError::FileWriteError;
    }
    *actuallyWritten = written;
    // The count is already set here, but AppendAttachmentChunkRoutine tests the error first and
    // then leaves the count unused.
    if (!m_file.flush()) {
        qCritical() << "m_file.flush() failed:" << m_file.fileName() << ";" << m_file.errorString();
        return AppendAttachmentChunkError::FileWriteError;
    }
    return AppendAttachmentChunkError::NoError;
}

bool AttachmentFile::readAttachmentChunk(qint64 chunkOffset, int chunkLength, QByteArray* out)
{
    // Opening read-only does not create a file, so a read with nothing stored fails here and
    // leaves no empty file behind.
    if (!m_file.isOpen() && !m_file.open(QIODevice::ReadOnly)) {
        qCritical() << "Cannot open the file for reading:" << m_file.fileName() << ";" << m_file.errorString();
        return false;
    }
    if (!m_file.seek(chunkOffset)) {
        qCritical() << "Cannot seek the file:" << m_file.fileName() << ";" << m_file.errorString()
                    << "; chunkOffset:" << chunkOffset;
        return false;
    }
    if (m_file.pos() != chunkOffset) {
        qCritical() << "m_file.pos() != chunkOffset:" << m_file.fileName() << ";" << m_file.errorString()
                    << "; m_file.pos():" << m_file.pos() << "; chunkOffset:" << chunkOffset;
        return false;
    }
    // A negative length counts as 0, and 0 succeeds with empty data without a read. The buffer
    // needs no zero fill, since only the bytes that read() supplied are kept.
    QByteArray data(qMax(chunkLength, 0), Qt::Uninitialized);
    const qint64 n = data.isEmpty() ? 0 : m_file.read(data.data(), data.size());
    if (n < 0) {
        qCritical() << "Cannot read from the file:" << m_file.fileName() << ";" << m_file.errorString()
                    << "; chunkLength:" << chunkLength << "; chunkOffset:" << chunkOffset;
        return false;
    }
    // With 1000 bytes asked for and 300 left in the file, the result has 300. The caller's array
    // is assigned only on success.
    data.truncate(n);
    *out = data;
    return true;
}

}  // namespace attachment_file_storage_impl
