/*
 * Cuts request bodies out of a connection's byte stream by comparing stream offsets. Each call to
 * take first continues the body left unfinished by earlier bytes, then starts the body of each new
 * head from the same bytes. Plain bodies gather in a buffer, multipart ones go through a parser,
 * and a finished body is moved to the caller's list. The calls must get the stream without gaps,
 * since the running offset is what locates a body.
 */
#include "HttpRequestBodyCollector.h"

#include "HttpRequestMultipartBodyParser.h"

#include <utility>

namespace http_server_core_impl {

HttpRequestBodyCollector::HttpRequestBodyCollector() = default;

HttpRequestBodyCollector::~HttpRequestBodyCollector() = default;

void HttpRequestBodyCollector::take(const QByteArray& bytes, const QList<HttpRequestHeadValue>& heads,
                                    QList<HttpRequestBodyValue>* bodies)
{
    // Stream offset of the first of these bytes, the origin for indexes into them.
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
        m_body.isMultipart = head.isMultipart;
        m_bodyStart = head.offset + head.size;
        m_bodyLength = head.bodyLength;
        m_parser.reset();
        if (head.isMultipart)
            m_parser = std::make_unique<HttpRequestMultipartBodyParser>(head.headers.multipartBoundary(), head.bodyLength);
        // The body may begin in the bytes that ended its head. With base 0, a head of 100 bytes, a
        // body of 50 and 120 bytes here, 20 are taken now and 30 by the next call.
        collect(bytes, base, bodies);
    }
}

void HttpRequestBodyCollector::dropBefore(qint64 headOffset)
{
    // The comparison is strict, so collect passes its own head offset plus one to drop the current
    // body.
    if (m_isCollecting && m_body.headOffset < headOffset)
        dropAll();
}

void HttpRequestBodyCollector::dropAll()
{
    m_isCollecting = false;
    m_body = HttpRequestBodyValue();
    // The files of a body not finished go with its parser.
    m_parser.reset();
}

void HttpRequestBodyCollector::collect(const QByteArray& bytes, qint64 base, QList<HttpRequestBodyValue>* bodies)
{
    const qint64 next = m_bodyStart + (m_parser != nullptr ? m_parser->fed() : m_body.bytes.size());
    const qint64 end = qMin(m_bodyStart + m_bodyLength, base + bytes.size());
    if (next < base) {
        // Bytes of the body went by uncollected; its request fails at the body's end.
        dropBefore(m_body.headOffset + 1);
        return;
    }
    if (end <= next)
        return;
    if (m_parser != nullptr) {
        parse(bytes.constData() + (next - base), end - next, bodies);
        return;
    }
    m_body.bytes.append(bytes.constData() + (next - base), end - next);
    if (m_body.bytes.size() < m_bodyLength)
        return;
    m_isCollecting = false;
    bodies->append(std::exchange(m_body, HttpRequestBodyValue()));
}

void HttpRequestBodyCollector::parse(const char* bytes, qint64 size, QList<HttpRequestBodyValue>* bodies)
{
    const HttpRequestMultipartBodyParser::Verdict verdict = m_parser->feed(bytes, size);
    if (verdict == HttpRequestMultipartBodyParser::Verdict::Pending)
        return;
    m_body.isMalformed = verdict == HttpRequestMultipartBodyParser::Verdict::Malformed;
    m_body.length = m_parser->verdictLength();
    m_body.parts = m_parser->takeParts();
    m_parser.reset();
    m_isCollecting = false;
    bodies->append(std::exchange(m_body, HttpRequestBodyValue()));
}

}  // namespace http_server_core_impl
