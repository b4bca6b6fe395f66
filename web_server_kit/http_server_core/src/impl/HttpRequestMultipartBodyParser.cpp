/*
 * Runs a multipart reader that pulls from a device on bytes that are pushed in. The feed device
 * holds the bytes appended until the reader takes them; feed appends a piece, lets the reader go
 * as far as it can and turns its state into a verdict. The parts gather in a raw body, from which
 * takeParts hands them out once the verdict is Complete. A verdict is final, and later calls to
 * feed return it unchanged.
 */
#include "HttpRequestMultipartBodyParser.h"

#include "HttpContentMultipartFormBodyReader.h"
#include "HttpRequestMultipartRawBody.h"

#include <cstring>

namespace http_server_core_impl {

HttpRequestBodyFeedDevice::HttpRequestBodyFeedDevice()
{
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

void HttpRequestBodyFeedDevice::append(const char* bytes, qint64 size)
{
    // What the stage left is kept, what it took goes.
    if (m_position > 0) {
        m_bytes.remove(0, m_position);
        m_position = 0;
    }
    m_bytes.append(bytes, size);
}

qint64 HttpRequestBodyFeedDevice::bytesAvailable() const
{
    // A peek keeps what it read in the device's own buffer.
    return (m_bytes.size() - m_position) + QIODevice::bytesAvailable();
}

bool HttpRequestBodyFeedDevice::canReadLine() const
{
    return m_bytes.indexOf('\n', m_position) >= 0 || QIODevice::canReadLine();
}

qint64 HttpRequestBodyFeedDevice::readData(char* data, qint64 maxSize)
{
    const qint64 count = qMin<qint64>(maxSize, m_bytes.size() - m_position);
    if (count <= 0)
        return 0;
    std::memcpy(data, m_bytes.constData() + m_position, size_t(count));
    m_position += count;
    if (m_position == m_bytes.size()) {
        m_bytes.clear();
        m_position = 0;
    }
    return count;
}

qint64 HttpRequestBodyFeedDevice::readLineData(char* data, qint64 maxSize)
{
    const qint64 available = m_bytes.size() - m_position;
    if (available <= 0 || maxSize <= 0)
        return 0;
    const qsizetype end = m_bytes.indexOf('\n', m_position);
    // Reads up to and including the line end, or what there is when none has come: with "ab\ncd"
    // held, the first call gives three bytes and the next two.
    return readData(data, qMin(maxSize, end < 0 ? available : qint64(end - m_position + 1)));
}

HttpRequestMultipartBodyParser::HttpRequestMultipartBodyParser(const QByteArray& boundary, qint64 length)
    : m_length(length)
    , m_body(std::make_unique<HttpRequestMultipartRawBody>(boundary))
    , m_reader(std::make_unique<HttpContentMultipartFormBodyReader>(m_body.get(), length))
{
}

HttpRequestMultipartBodyParser::~HttpRequestMultipartBodyParser() = default;

HttpRequestMultipartBodyParser::Verdict HttpRequestMultipartBodyParser::feed(const char* bytes, qint64 size)
{
    if (m_verdict != Verdict::Pending)
        return m_verdict;
    // Bytes beyond the declared length are not the body's: with 10 of 100 still to come, a piece
    // of 30 counts as 10.
    size = qMin(size, m_length - m_fed);
    if (size <= 0)
        return m_verdict;
    m_device.append(bytes, size);
    m_fed += size;
    const bool isFailed = m_reader->read(&m_device) != HttpContentMultipartFormBodyReader::StatusOk;
    if (!isFailed && m_reader->atEnd()) {
        m_verdict = Verdict::Complete;
        m_verdictLength = m_fed;
    } else if (isFailed || m_fed == m_length) {
        // The stage, all of whose bounds are then used up, fails at any byte that comes next.
        m_verdict = Verdict::Malformed;
        // For a length of 100, a reader that fails after 60 bytes gives 60; one still unfinished
        // at 100 gives 101.
        m_verdictLength = isFailed ? m_fed : m_length + 1;
        // The parts written so far go at once.
        m_reader.reset();
        m_body.reset();
    }
    return m_verdict;
}

QList<HttpMultipartBodyPart> HttpRequestMultipartBodyParser::takeParts()
{
    if (m_verdict != Verdict::Complete || m_body == nullptr)
        return {};
    const QList<HttpMultipartBodyPart> parts = m_body->parts();
    // The list is copied before the body goes, and the reader, which was given a pointer to the
    // body, is destroyed ahead of it. A second call returns an empty list.
    m_reader.reset();
    m_body.reset();
    return parts;
}

}  // namespace http_server_core_impl
