/*
 * Stores a part's content in a temporary file while hashing it. Bytes gather in a block that
 * flush() writes out when it is full, and take() writes the remainder before giving file and hash
 * away. A null m_file marks a writer that cannot write, either because opening failed or because
 * the file was taken. The directory for new files is shared by the process and guarded by a mutex.
 */
#include "HttpContentMultipartFormBodyPartTemporaryFile.h"

#include <QDir>
#include <QMutex>
#include <cstring>

namespace http_server_core_impl {

namespace {

// Read by every socket thread that writes a part.
QBasicMutex directoryMutex;
QString* partFileDirectory = nullptr;

std::unique_ptr<UnbufferedTemporaryFile> newPartFile()
{
    const QString directory = HttpContentMultipartFormBodyPartTemporaryFile::directory();
    if (directory.isEmpty())
        return std::make_unique<UnbufferedTemporaryFile>();
    // QTemporaryFile replaces the XXXXXX with characters that make the name unique, so parts
    // written at the same time do not collide.
    return std::make_unique<UnbufferedTemporaryFile>(directory + QStringLiteral("/part-XXXXXX"));
}

}  // namespace

void HttpContentMultipartFormBodyPartTemporaryFile::setDirectory(const QString& path)
{
    QMutexLocker lock(&directoryMutex);
    // Never freed, so that a socket thread still writing at exit finds it.
    if (partFileDirectory == nullptr)
        partFileDirectory = new QString();
    *partFileDirectory = QDir::cleanPath(path);
}

QString HttpContentMultipartFormBodyPartTemporaryFile::directory()
{
    QMutexLocker lock(&directoryMutex);
    // The copy is made under the lock, so the caller's string is unaffected by a later
    // setDirectory().
    return partFileDirectory == nullptr ? QString() : *partFileDirectory;
}

HttpContentMultipartFormBodyPartTemporaryFile::HttpContentMultipartFormBodyPartTemporaryFile()
    : m_file(newPartFile())
{
    if (!m_file->open())
        m_file.reset();
}

HttpContentMultipartFormBodyPartTemporaryFile::~HttpContentMultipartFormBodyPartTemporaryFile() = default;

bool HttpContentMultipartFormBodyPartTemporaryFile::putChar(char c)
{
    return write(&c, 1);
}

bool HttpContentMultipartFormBodyPartTemporaryFile::write(const char* bytes, qint64 size)
{
    if (m_file == nullptr)
        return false;
    // Hashed once per call, before the split into blocks, so the digest does not depend on where
    // blocks end.
    m_hash.addData(QByteArrayView(bytes, size));
    while (size > 0) {
        if (m_buffer == nullptr)
            m_buffer = std::make_unique<char[]>(BufferSize);
        // With 524000 bytes buffered, a write of 1000 copies 288, flushes the full block and
        // buffers the other 712. Flushing at once when full means there is room at each turn.
        const qint64 n = qMin(size, BufferSize - m_size);
        std::memcpy(m_buffer.get() + m_size, bytes, size_t(n));
        m_size += n;
        bytes += n;
        size -= n;
        if (m_size == BufferSize && !flush())
            return false;
    }
    return true;
}

bool HttpContentMultipartFormBodyPartTemporaryFile::flush()
{
    if (m_file == nullptr)
        return false;
    qint64 written = 0;
    while (written < m_size) {
        // The device may accept fewer bytes than offered, so the rest is offered again; no
        // progress counts as failure.
        const qint64 n = m_file->write(m_buffer.get() + written, m_size - written);
        if (n <= 0)
            return false;
        written += n;
    }
    m_size = 0;
    return true;
}

std::unique_ptr<QTemporaryFile> HttpContentMultipartFormBodyPartTemporaryFile::take(QByteArray* sha1)
{
    if (!flush())
        return nullptr;
    *sha1 = m_hash.result();
    // Leaves m_file null, so later writes and flushes fail.
    return std::move(m_file);
}

}  // namespace http_server_core_impl
