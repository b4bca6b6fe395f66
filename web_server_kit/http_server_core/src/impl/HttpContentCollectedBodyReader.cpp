/*
 * Completes request bodies that the socket's thread collects or parses on its side. Each read()
 * steps over the body's bytes as they turn up, adds them to m_passed, and takes the finished
 * result by the head's offset once that count reaches the end. The result goes into the request's
 * body object, whose isReadyRead() makes later calls return at once.
 */
#include "HttpContentCollectedBodyReader.h"

#include "HttpRequestBodyCollector.h"
#include "HttpRequestMultipartRawBody.h"
#include "HttpRequestRawBody.h"
#include "WorkerThreadSocket.h"

namespace http_server_core_impl {

HttpContentCollectedBodyReader::HttpContentCollectedBodyReader(HttpRequestRawBody* body, WorkerThreadSocket* socket,
                                                               qint64 headOffset)
    : m_body(body)
    , m_socket(socket)
    , m_headOffset(headOffset)
{
}

int HttpContentCollectedBodyReader::read(QIODevice* device)
{
    // The body object is watched by a QPointer, so its deletion between two reads ends in a
    // failure here, not in a dangling access.
    if (!isReadable(device) || m_body.isNull())
        return StatusMalformed;
    if (m_body->isReadyRead())
        return StatusOk;
    const qint64 expected = m_body->expectedSize();
    // With 1000 bytes expected and 600 passed, at most 400 more are stepped over, so that bytes
    // following the body stay unread.
    m_passed += m_socket->skipReadBody(expected - m_passed);
    if (m_passed < expected)
        return StatusOk;
    // The body comes with its last bytes.
    QByteArray bytes;
    if (!m_socket->takeReadBody(m_headOffset, &bytes) || bytes.size() != expected)
        return StatusMalformed;
    m_body->append(bytes);
    m_body->setRelease(m_socket->releaseInSocketThread());
    return StatusOk;
}

bool HttpContentCollectedBodyReader::atEnd() const
{
    return m_body.isNull() || m_body->isReadyRead();
}

HttpContentCollectedMultipartBodyReader::HttpContentCollectedMultipartBodyReader(HttpRequestMultipartRawBody* body,
                                                                                 WorkerThreadSocket* socket,
                                                                                 qint64 headOffset, qint64 length)
    : m_body(body)
    , m_socket(socket)
    , m_headOffset(headOffset)
    , m_length(length)
{
}

int HttpContentCollectedMultipartBodyReader::read(QIODevice* device)
{
    if (!isReadable(device) || m_body.isNull())
        return StatusMalformed;
    if (m_body->isReadyRead())
        return StatusOk;
    // The verdict comes with the last bytes it covers: what is here before it lies within the
    // bytes the parse took.
    const HttpRequestBodyValue* parsed = m_socket->readBodyOf(m_headOffset);
    // Without a verdict the declared length is the bound. A parse that stopped at byte 400 of 1000
    // gives an end of 400, and the failure shows there.
    const qint64 verdictAt = parsed == nullptr ? m_length : parsed->length;
    const qint64 end = qMin(verdictAt, m_length);
    m_passed += m_socket->skipReadBody(end - m_passed);
    // A body whose bytes went by the parse uncollected fails at its end.
    if (parsed == nullptr)
        return m_passed < m_length ? StatusOk : StatusMalformed;
    // A verdict beyond the declared length, say 1001 for 1000, is taken only when a further byte
    // is waiting in the device.
    if (m_passed < end || (verdictAt > m_length && device->bytesAvailable() == 0))
        return StatusOk;
    HttpRequestBodyValue value;
    // Parts are appended only from a parse that succeeded and finished with a last part, so a
    // failed body gets none of them.
    if (!m_socket->takeReadBody(m_headOffset, &value) || value.isMalformed || value.parts.isEmpty()
        || !value.parts.last().isLast())
        return StatusMalformed;
    for (const HttpMultipartBodyPart& part : std::as_const(value.parts))
        m_body->append(part);
    return StatusOk;
}

bool HttpContentCollectedMultipartBodyReader::atEnd() const
{
    return m_body.isNull() || m_body->isReadyRead();
}

}  // namespace http_server_core_impl
