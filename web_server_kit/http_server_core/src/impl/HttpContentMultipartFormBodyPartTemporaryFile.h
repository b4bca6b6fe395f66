#pragma once

#include <QCryptographicHash>
#include <QTemporaryFile>
#include <memory>

namespace http_server_core_impl {

// A temporary file that is always opened for reading and writing, without the device's own
// buffer: the part's writer buffers itself.
class UnbufferedTemporaryFile : public QTemporaryFile
{
    Q_OBJECT

public:
    using QTemporaryFile::QTemporaryFile;

    bool open() { return open(QIODevice::ReadWrite); }

protected:
    bool open(OpenMode) override { return QTemporaryFile::open(QIODevice::ReadWrite | QIODevice::Unbuffered); }
};

// Writes one part's content into a new temporary file in the part file directory, in blocks of
// BufferSize bytes, and hashes it on the way. Without a file (it could not be created) every
// write fails.
class HttpContentMultipartFormBodyPartTemporaryFile
{
public:
    static constexpr qint64 BufferSize = 524288;

    // The directory of every part file of the process from now on (HttpServer::setPartFileDirectory);
    // the system's temporary directory when empty.
    static void setDirectory(const QString& path);
    static QString directory();

    HttpContentMultipartFormBodyPartTemporaryFile();
    // A file still held is closed and removed.
    ~HttpContentMultipartFormBodyPartTemporaryFile();
    HttpContentMultipartFormBodyPartTemporaryFile(const HttpContentMultipartFormBodyPartTemporaryFile&) = delete;
    HttpContentMultipartFormBodyPartTemporaryFile& operator=(const HttpContentMultipartFormBodyPartTemporaryFile&) =
        delete;

    bool putChar(char c);
    bool write(const char* bytes, qint64 size);
    // Writes what is buffered.
    bool flush();
    // Flushes and hands the file over with the SHA-1 of its content; none without a file or when
    // the flush fails.
    std::unique_ptr<QTemporaryFile> take(QByteArray* sha1);

private:
    std::unique_ptr<UnbufferedTemporaryFile> m_file;
    // Allocated with the first byte, so that an empty part costs no buffer.
    std::unique_ptr<char[]> m_buffer;
    qint64 m_size = 0;
    QCryptographicHash m_hash{QCryptographicHash::Sha1};
};

}  // namespace http_server_core_impl
