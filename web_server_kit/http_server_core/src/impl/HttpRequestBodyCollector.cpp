#include "HttpRequestBodyCollector.h"

#include <utility>

namespace http_server_core_impl {

void HttpRequestBodyCollector::take(const QByteArray& bytes, const QList<HttpRequestHeadValue>& heads,
                                    QList<HttpRequestBodyValue>* bodies)
{
    const qint64 base = m_offset;
    m_offset += bytes.size();
    if (m_isCollecting)
        collect(bytes, base, bodies);
    for (const HttpRequestHeadValue& head : heads) {
        if (head.bodyLength <= 0)
            continue;
        m_isCollecting = true;
        m_body = HttpRequestBodyValue();
        m_body.headOffset = head.offset;
        m_bodyStart = head.offset + head.size;
        m_bodyLength = head.bodyLength;
        collect(bytes, base, bodies);
    }
}

void HttpRequestBodyCollector::dropBefore(qint64 headOffset)
{
    if (m_isCollecting && m_body.headOffset < headOffset) {
        m_isCollecting = false;
        m_body = HttpRequestBodyValue();
    }
}

void HttpRequestBodyCollector::collect(const QByteArray& bytes, qint64 base, QList<HttpRequestBodyValue>* bodies)
{
    const qint64 next = m_bodyStart + m_body.bytes.size();
    const qint64 end = qMin(m_bodyStart + m_bodyLength, base + bytes.size());
    if (next < base) {
        // Bytes of the body went by uncollected; its request fails at the body's end.
        dropBefore(m_body.headOffset + 1);
        return;
    }
    if (end <= next)
        return;
    m_body.bytes.append(bytes.constData() + (next - base), end - next);
    if (m_body.bytes.size() < m_bodyLength)
        return;
    m_isCollecting = false;
    bodies->append(std::exchange(m_body, HttpRequestBodyValue()));
}

}  // namespace http_server_core_impl
