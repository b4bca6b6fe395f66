/*
 * Splits a byte stream into request heads and the bodies between them, without keeping the bodies.
 * A parsed head sets how many body bytes to skip, and when that count reaches zero the next head
 * is looked for. One call may complete several heads, and a head or body may span several calls. A
 * head that can't be parsed or grows beyond the bound ends scanning for good, while heads appended
 * earlier stay in the list.
 */
#include "HttpRequestHeadScanner.h"

#include "HttpContentReaders.h"

#include <QBuffer>

namespace http_server_core_impl {

void HttpRequestHeadScanner::take(const QByteArray& bytes, QList<HttpRequestHeadValue>* heads)
{
    // A request line and a header block at their bounds, with their line ends.
    constexpr qsizetype MaxHeadLength =
        HttpContentAbstractReader::MaxLineLength + 2 + HttpContentAbstractReader::MaxHeaderBlockLength;
    qsizetype position = 0;
    while (m_state != State::Stopped && position < bytes.size()) {
        const qsizetype remaining = bytes.size() - position;
        if (m_state == State::Body) {
            const qint64 skipped = qMin<qint64>(m_bodyLeft, remaining);
            position += skipped;
            m_offset += skipped;
            m_bodyLeft -= skipped;
            if (m_bodyLeft == 0)
                m_state = State::Head;
            continue;
        }
        QByteArray head;
        if (m_head.isEmpty()) {
            const qsizetype end = bytes.indexOf("\r\n\r\n", position);
            if (end < 0) {
                // One byte above the bound is enough to tell that the head is too long, so no more
                // is held.
                m_head = bytes.mid(position, qMin<qsizetype>(remaining, MaxHeadLength + 1));
                position = bytes.size();
                if (m_head.size() > MaxHeadLength)
                    stop();
                continue;
            }
            head = bytes.mid(position, end + 4 - position);
            position += head.size();
        } else {
            // A head cut between two reads.
            const qsizetype held = m_head.size();
            m_head.append(bytes.constData() + position, qMin<qsizetype>(remaining, MaxHeadLength + 1 - held));
            // The blank line may itself be cut, so the search starts three bytes back: a held part
            // ending in "\r\n\r" is completed by a single "\n".
            const qsizetype end = m_head.indexOf("\r\n\r\n", qMax<qsizetype>(0, held - 3));
            if (end < 0) {
                position = bytes.size();
                if (m_head.size() > MaxHeadLength)
                    stop();
                continue;
            }
            head = m_head.left(end + 4);
            // The held bytes came from earlier calls: a head of 30 bytes with 10 held advances by
            // 20 here.
            position += head.size() - held;
            m_head.clear();
        }
        HttpRequestHeadValue value;
        if (!parseHead(head, &value)) {
            stop();
            return;
        }
        heads->append(value);
        // Moves past the head after parseHead has stored the old offset as the head's place.
        m_offset += value.size;
        m_state = m_bodyLeft > 0 ? State::Body : State::Head;
    }
}

bool HttpRequestHeadScanner::parseHead(QByteArray bytes, HttpRequestHeadValue* head)
{
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    HttpContentRequestLineReader line;
    if (line.read(&device) != HttpContentAbstractReader::StatusOk || !line.atEnd())
        return false;
    HttpContentHeadersReader headers;
    // Bytes left over would mean the stages ended the head elsewhere than at the blank line found
    // by take.
    if (headers.read(&device) != HttpContentAbstractReader::StatusOk || !headers.atEnd() || !device.atEnd())
        return false;
    qint64 bodyLength = 0;
    bool isMultipart = false;
    if (!HttpContentAbstractBodyReader::plainBodyLength(line.method(), headers.headers(), &bodyLength)) {
        // An empty multipart body is malformed at once; the reader finds that by itself.
        if (!HttpContentAbstractBodyReader::multipartBodyLength(line.method(), headers.headers(), &bodyLength)
            || bodyLength <= 0)
            return false;
        isMultipart = true;
    }
    head->offset = m_offset;
    head->size = bytes.size();
    head->bodyLength = bodyLength;
    head->isMultipart = isMultipart;
    head->method = line.method();
    head->target = line.requestTarget();
    head->version = line.version();
    head->headers = headers.headers();
    m_bodyLeft = bodyLength;
    return true;
}

void HttpRequestHeadScanner::stop()
{
    m_state = State::Stopped;
    m_head = QByteArray();
}

}  // namespace http_server_core_impl
