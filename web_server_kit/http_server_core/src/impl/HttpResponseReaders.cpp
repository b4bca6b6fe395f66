/*
 * Turns a request's answer into bytes for an output device, in pieces no larger than the caller's
 * maxSize. createFrom() strips the framing headers, picks an empty, range or whole-body reader and
 * lets its setBody() write the headers back, and for a range the status; the head block has to be
 * built after that. A body is then sent window by window through a partition reader. Body reader,
 * partition reader and file hand-over share one cursor, the source device's own position, so
 * moving the device between reads changes what is sent.
 */
#include "HttpResponseReaders.h"

#include "HttpRange.h"
#include "HttpRequest.h"
#include "HttpRequestContext.h"
#include "HttpResponse.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QLocale>

namespace http_server_core_impl {

// No window exists yet: with m_begin at -1 the reader counts as exhausted until setPartition()
// succeeds. The size is taken once here and bounds every later window, even if the source grows.
bool HttpResponsePartitionReader::setBody(QIODevice* source)
{
    m_source = source;
    m_sourceSize = source != nullptr ? source->size() : 0;
    m_begin = -1;
    m_end = -1;
    m_prefix.clear();
    m_suffix.clear();
    return isSourceOk();
}

bool HttpResponsePartitionReader::isSourceOk() const
{
    return !m_source.isNull() && m_source->isOpen();
}

// With a source of 10 bytes, begin 4 and end -1 give the window 4 to 9, an end of 20 is cut to 9,
// and a begin of 10 is refused, as is any begin in an empty source. A refusal drops the source, so
// later reads return -1 until setBody() is called again.
bool HttpResponsePartitionReader::setPartition(qint64 begin, qint64 end, const QByteArray& prefix,
                                               const QByteArray& suffix)
{
    if (!isSourceOk())
        return false;
    const qint64 last = end == -1 ? m_sourceSize - 1 : end;
    if (begin < 0 || last < begin || begin >= m_sourceSize || !m_source->seek(begin)) {
        m_source = nullptr;
        return false;
    }
    m_begin = begin;
    m_end = qMin(last, m_sourceSize - 1);
    m_prefix = prefix;
    m_suffix = suffix;
    return true;
}

// Progress is not counted separately but read from the source's position. The atEnd() test also
// ends a window whose source turns out shorter than its size at the start.
bool HttpResponsePartitionReader::isWindowExhausted() const
{
    return !isSourceOk() || m_begin < 0 || m_source->pos() > m_end || m_source->atEnd();
}

qint64 HttpResponsePartitionReader::read(QIODevice* out, qint64 maxSize)
{
    if (!isSourceOk())
        return -1;
    if (atEnd())
        return 0;
    qint64 written = 0;
    if (!m_prefix.isEmpty()) {
        const qint64 n = out->write(m_prefix.constData(), qMin<qint64>(maxSize, m_prefix.size()));
        if (n < 0)
            return -1;
        m_prefix.remove(0, n);
        written += n;
        // A prefix accepted only in part ends this call, so that no source byte can overtake it.
        if (!m_prefix.isEmpty() || written >= maxSize)
            return written;
    }
    if (!isWindowExhausted()) {
        const qint64 position = m_source->pos();
        const qint64 wanted = qMin(m_end - position + 1, maxSize - written);
        // The buffer only grows and is kept between calls, so that equal pieces need no new
        // allocation.
        if (m_scratch.size() < wanted)
            m_scratch.resize(wanted);
        const qint64 got = m_source->read(m_scratch.data(), wanted);
        if (got < 0)
            return -1;
        const qint64 n = out->write(m_scratch.constData(), got);
        if (n < 0)
            return -1;
        // Bytes read but not accepted are given back by moving the source: with 50 read at
        // position 100 and 20 accepted, the next read starts at 120.
        if (n < got && !m_source->seek(position + n))
            return -1;
        written += n;
        if (written >= maxSize)
            return written;
    }
    // Asked again because the copy above may have just finished the window; the suffix then fits
    // into the rest of the same piece.
    if (isWindowExhausted() && !m_suffix.isEmpty()) {
        const qint64 n = out->write(m_suffix.constData(), qMin<qint64>(maxSize - written, m_suffix.size()));
        if (n < 0)
            return -1;
        m_suffix.remove(0, n);
        written += n;
    }
    return written;
}

// A source that is gone or closed counts as finished here, while read() reports it as -1.
bool HttpResponsePartitionReader::atEnd() const
{
    if (!isSourceOk())
        return true;
    return m_prefix.isEmpty() && m_suffix.isEmpty() && isWindowExhausted();
}

HttpResponseHeadersReader::HttpResponseHeadersReader(QObject* parent)
    : HttpResponseAbstractReader(parent)
{
}

// The old block is dropped first, so a refused source leaves the reader at its end and not with
// the previous answer's head.
bool HttpResponseHeadersReader::setBody(QIODevice* source)
{
    clear();
    if (source == nullptr || !source->isOpen() || source->size() <= 0 || !source->seek(0))
        return false;
    m_block = source->readAll();
    return !m_block.isEmpty();
}

bool HttpResponseHeadersReader::setBody(HttpRequestContext* context)
{
    const HttpResponse* response = context->response();
    m_block = HttpResponse::headBlockOf(response->statusCode(), response->headers());
    m_written = 0;
    return true;
}

qint64 HttpResponseHeadersReader::read(QIODevice* out, qint64 maxSize)
{
    if (atEnd())
        return 0;
    const qint64 n = out->write(m_block.constData() + m_written, qMin(maxSize, m_block.size() - m_written));
    if (n < 0)
        return -1;
    m_written += n;
    return n;
}

void HttpResponseHeadersReader::clear()
{
    m_block.clear();
    m_written = 0;
}

// The headers are stripped before a reader is chosen because its setBody() appends its own, and a
// Content-Length left by the application would then stand twice. A closed body is answered like a
// missing one. On nullptr the response's headers have already been changed.
HttpResponseBodyReader* HttpResponseBodyReader::createFrom(HttpRequestContext* context, QObject* parent)
{
    HttpResponse* response = context->response();
    HttpHeaders* headers = &response->headers();
    HttpResponseEmptyBodyReader::removeRelatedHttpHeaders(headers);
    HttpResponseContentBodyReader::removeRelatedHttpHeaders(headers);
    HttpResponseChunkedBodyReader::removeRelatedHttpHeaders(headers);
    HttpResponseRangeBodyReader::removeRelatedHttpHeaders(headers);

    HttpResponseBodyReader* reader = nullptr;
    if (response->messageBody() == nullptr || !response->messageBody()->isOpen())
        reader = new HttpResponseEmptyBodyReader(parent);
    else if (HttpResponseRangeBodyReader::isBodySuitable(context))
        reader = new HttpResponseRangeBodyReader(parent);
    else
        reader = new HttpResponseContentBodyReader(parent);
    if (!reader->setBody(context)) {
        delete reader;
        return nullptr;
    }
    return reader;
}

bool HttpResponseBodyReader::setBody(QIODevice* source)
{
    m_body = source;
    delete m_partition;
    m_partition = new HttpResponsePartitionReader(this);
    return m_partition->setBody(source);
}

bool HttpResponseBodyReader::isBodyOk() const
{
    return !m_body.isNull() && m_body->isOpen();
}

// Each window starts at the body's position and spans maxSize bytes: 100000 bytes read by 65536
// give 0 to 65535, then 65536 to 99999. After a short write the window is not exhausted and is
// continued instead of replaced. A body grown beyond its size at setBody() fails with -1, since no
// window may begin there.
qint64 HttpResponseBodyReader::read(QIODevice* out, qint64 maxSize)
{
    if (!isBodyOk())
        return -1;
    if (atEnd())
        return 0;
    if (!m_body->atEnd() && m_partition->isWindowExhausted()) {
        const qint64 position = m_body->pos();
        if (!m_partition->setPartition(position, position + qMax<qint64>(maxSize, 1) - 1))
            return -1;
    }
    return m_partition->read(out, maxSize);
}

// The first byte is the device's current position, so this holds for the whole body only after
// setBody() has placed the device and before the first read().
bool HttpResponseBodyReader::fileWindow(QFile** file, qint64* begin, qint64* sizeAtStart) const
{
    auto* source = qobject_cast<QFile*>(m_body.data());
    if (source == nullptr || !source->isOpen() || source->isSequential() || source->handle() < 0 || m_partition == nullptr)
        return false;
    *file = source;
    *begin = source->pos();
    *sizeAtStart = m_partition->sourceSize();
    return true;
}

bool HttpResponseBodyReader::atEnd() const
{
    if (!isBodyOk())
        return true;
    return m_body->atEnd() && (m_partition == nullptr || m_partition->atEnd());
}

void HttpResponseEmptyBodyReader::removeRelatedHttpHeaders(HttpHeaders* headers)
{
    headers->remove(QStringLiteral("Content-Length"));
}

// No device is attached, so m_body stays null and fileWindow() finds no file.
bool HttpResponseEmptyBodyReader::setBody(HttpRequestContext* context)
{
    context->response()->headers().append(QStringLiteral("Content-Length"), QStringLiteral("0"));
    return true;
}

bool HttpResponseEmptyBodyReader::wholeBodyInMemory(QByteArray* bytes) const
{
    bytes->clear();
    return true;
}

void HttpResponseContentBodyReader::removeRelatedHttpHeaders(HttpHeaders* headers)
{
    headers->remove(QStringLiteral("Content-Length"));
    headers->remove(QStringLiteral("Accept-Ranges"));
}

bool HttpResponseContentBodyReader::setBody(HttpRequestContext* context)
{
    HttpResponse* response = context->response();
    QIODevice* device = response->messageBody();
    if (!setBody(device))
        return false;
    response->headers().append(QStringLiteral("Content-Length"), QString::number(device->size()));
    if (response->headers().contentType() == QLatin1String("application/octet-stream"))
        response->headers().append(QStringLiteral("Accept-Ranges"), QStringLiteral("bytes"));
    // The application may have left the device anywhere, for instance at the end after filling it;
    // Content-Length counts from byte 0.
    return device->seek(0);
}

// A position other than 0 means that part of the buffer has been consumed, so it can no longer go
// out as a whole.
bool HttpResponseContentBodyReader::wholeBodyInMemory(QByteArray* bytes) const
{
    const auto* buffer = qobject_cast<const QBuffer*>(m_body.data());
    if (buffer == nullptr || !buffer->isOpen() || buffer->pos() != 0)
        return false;
    *bytes = buffer->data();
    return true;
}

// Bodies go out with a Content-Length, and a Transfer-Encoding left beside it would make the
// client look for chunks.
void HttpResponseChunkedBodyReader::removeRelatedHttpHeaders(HttpHeaders* headers)
{
    headers->remove(QStringLiteral("Transfer-Encoding"));
}

// False means that the whole body is sent, not that the request fails. Only a 200 can become
// partial, and an If-Range has to equal the response's ETag character for character.
bool HttpResponseRangeBodyReader::isBodySuitable(HttpRequestContext* context)
{
    const HttpResponse* response = context->response();
    const HttpHeaders& requestHeaders = context->request()->headers();
    if (response->statusCode().value() != 200 || !requestHeaders.contains(QStringLiteral("Range")))
        return false;
    if (requestHeaders.contains(QStringLiteral("If-Range"))) {
        const QString ifRange = requestHeaders.headerValue(QStringLiteral("If-Range"));
        if (!response->headers().contains(QStringLiteral("ETag")))
            return false;
        // A time there asks for the whole body.
        const QLocale c = QLocale::c();
        if (c.toDateTime(ifRange, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss t")).isValid()
            || c.toDateTime(ifRange, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'")).isValid())
            return false;
        if (ifRange != response->headers().headerValue(QStringLiteral("ETag")))
            return false;
    }
    return !HttpRange::createFrom(requestHeaders.headerValue(QStringLiteral("Range"))).isNull();
}

void HttpResponseRangeBodyReader::removeRelatedHttpHeaders(HttpHeaders* headers)
{
    headers->remove(QStringLiteral("Content-Length"));
    headers->remove(QStringLiteral("Content-Range"));
}

// For 1000 bytes, a first byte of 200 gives a 206 with the device placed at 200, from where read()
// runs to byte 999; a first byte of 1000 gives a 416.
bool HttpResponseRangeBodyReader::setBody(HttpRequestContext* context)
{
    HttpResponse* response = context->response();
    QIODevice* device = response->messageBody();
    if (!setBody(device))
        return false;
    const HttpRange range = HttpRange::createFrom(context->request()->headers().headerValue(QStringLiteral("Range")));
    const qint64 size = device->size();
    if (range.firstBytePosition() < size) {
        response->setStatusCode(206);
        range.addToHttpHeaders(&response->headers(), size);
        return device->seek(range.firstBytePosition());
    }
    response->setStatusCode(416);
    response->headers().append(QStringLiteral("Content-Length"), QStringLiteral("0"));
    // Closing the device makes isBodyOk() false and so atEnd() true, which keeps the body out of
    // the 416. The result is still true, because the refusal is itself a complete answer.
    device->close();
    return true;
}

bool HttpResponseRangeBodyReader::wholeBodyInMemory(QByteArray* bytes) const
{
    if (!isBodyOk()) {
        bytes->clear();
        return true;
    }
    const auto* buffer = qobject_cast<const QBuffer*>(m_body.data());
    if (buffer == nullptr)
        return false;
    *bytes = buffer->data().mid(buffer->pos());
    return true;
}

}  // namespace http_server_core_impl
