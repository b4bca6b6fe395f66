#include "HttpContentCollectedBodyReader.h"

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
    if (!isReadable(device) || m_body.isNull())
        return StatusMalformed;
    if (m_body->isReadyRead())
        return StatusOk;
    const qint64 expected = m_body->expectedSize();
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

}  // namespace http_server_core_impl
