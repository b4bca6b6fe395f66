#include "HttpContentMultipartFormBodyPartTemporaryFile.h"

#include <cstring>

namespace http_server_core_impl {

HttpContentMultipartFormBodyPartTemporaryFile::HttpContentMultipartFormBodyPartTemporaryFile()
    : m_file(std::make_unique<UnbufferedTemporaryFile>())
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
    while (size > 0) {
        if (m_buffer == nullptr)
            m_buffer = std::make_unique<char[]>(BufferSize);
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
        const qint64 n = m_file->write(m_buffer.get() + written, m_size - written);
        if (n <= 0)
            return false;
        written += n;
    }
    m_size = 0;
    return true;
}

std::unique_ptr<QTemporaryFile> HttpContentMultipartFormBodyPartTemporaryFile::take()
{
    if (!flush())
        return nullptr;
    return std::move(m_file);
}

}  // namespace http_server_core_impl
