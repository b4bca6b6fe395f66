/*
 * Parses a multipart form body of a request as its bytes arrive. The body reader checks the
 * opening boundary line, then runs one part reader again and again; that reader takes a part's
 * headers and passes its content to a buffer, which copies it to a temporary file until a
 * delimiter shows up. Each read() may stop for want of bytes and goes on from the kept state at
 * the next call. The bytes left of the declared length are handed down as the limit of each part,
 * with -1 for no limit.
 */
#include "HttpContentMultipartFormBodyReader.h"

#include <QByteArrayView>
#include <QIODevice>
#include <cstring>

namespace http_server_core_impl {

namespace {

const QByteArrayView NextPartContinuation("\r\n");
const QByteArrayView CloseContinuation("--\r\n");

}  // namespace

HttpContentMultipartFormBodyPartBuffer::HttpContentMultipartFormBodyPartBuffer(
    const HttpContentMultipartFormBoundary& boundary, qint64 limit)
    : m_boundary(boundary)
    , m_scratch(boundary.closeDelimiter().size(), Qt::Uninitialized)
    , m_window(limit)
{
}

// Content is copied up to each carriage return, where the input is compared with the delimiter.
// Undecided bytes are peeked but not skipped, so a later call looks at them again from the same
// position.
int HttpContentMultipartFormBodyPartBuffer::read(QIODevice* device)
{
    if (!isReadable(device))
        return StatusMalformed;
    if (m_isComplete)
        return StatusOk;
    // The scratch buffer has the close delimiter's size, enough for the delimiter and either
    // continuation in one look.
    const QByteArray& delimiter = m_boundary.delimiter();
    forever {
        char c = 0;
        const qint64 got = m_window.peek(device, &c, 1);
        if (got < 0)
            return StatusMalformed;
        if (got == 0)
            return waitForBytes();
        if (c != '\r') {
            if (!writeContentRun(device))
                return StatusMalformed;
            continue;
        }
        const qint64 n = m_window.peek(device, m_scratch.data(), m_scratch.size());
        if (n <= 0)
            return StatusMalformed;
        if (std::memcmp(m_scratch.constData(), delimiter.constData(), size_t(qMin<qint64>(n, delimiter.size()))) != 0) {
            // Only the carriage return is content here; the byte after it may start the real
            // delimiter, as in a second carriage return directly following the first.
            if (!writeContent(device, "\r", 1))
                return StatusMalformed;
            continue;
        }
        if (n < delimiter.size())
            return waitForBytes();
        const QByteArrayView rest(m_scratch.constData() + delimiter.size(), n - delimiter.size());
        qint64 length = 0;
        if (rest.startsWith(NextPartContinuation)) {
            // The length covers the delimiter with its line end. Skipping and flushing it leaves
            // the device at the first byte of the next part's headers.
            length = m_boundary.nextPartDelimiter().size();
        } else if (rest.startsWith(CloseContinuation)) {
            length = m_boundary.closeDelimiter().size();
            m_isLast = true;
        } else if (NextPartContinuation.startsWith(rest) || CloseContinuation.startsWith(rest)) {
            // What follows the delimiter may still be cut short: nothing, a lone "-" or "--\r"
            // waits for more, while "-x" is already malformed.
            return waitForBytes();
        } else {
            // Nothing else may follow a delimiter; waiting would leave the body for ever incomplete.
            return StatusMalformed;
        }
        if (m_window.skip(device, length) < length || !m_window.flush(device))
            return StatusMalformed;
        m_isComplete = true;
        return StatusOk;
    }
}

bool HttpContentMultipartFormBodyPartBuffer::writeContentRun(QIODevice* device)
{
    const char* bytes = nullptr;
    // The caller has just peeked a byte other than a carriage return, so the window is not empty
    // and the run has at least one byte.
    const qint64 size = m_window.buffered(&bytes);
    const void* cr = std::memchr(bytes, '\r', size_t(size));
    return writeContent(device, bytes, cr == nullptr ? size : static_cast<const char*>(cr) - bytes);
}

bool HttpContentMultipartFormBodyPartBuffer::writeContent(QIODevice* device, const char* bytes, qint64 size)
{
    // Bytes are given up only after they were stored. skip() may return more than size, since it
    // counts earlier skips too, hence the comparison with >=.
    return m_writer.write(bytes, size) && m_window.skip(device, size) >= size;
}

std::unique_ptr<QTemporaryFile> HttpContentMultipartFormBodyPartBuffer::take(QByteArray* sha1)
{
    return m_writer.take(sha1);
}

HttpContentMultipartFormBodyPartReader::HttpContentMultipartFormBodyPartReader(
    const HttpContentMultipartFormBoundary& boundary, qint64 limit)
    : m_boundary(boundary)
    , m_limit(limit)
    , m_headersReader(std::make_unique<HttpContentHeadersReader>(limit))
{
}

int HttpContentMultipartFormBodyPartReader::read(QIODevice* device)
{
    if (!isReadable(device))
        return StatusMalformed;
    if (m_isComplete)
        return StatusOk;
    // The buffer's existence marks the phase: headers are read until it is made, content
    // afterwards.
    if (m_buffer == nullptr) {
        const int status = m_headersReader->read(device);
        // StatusOk before the end of the headers means that more bytes are needed, and the caller
        // gets it as it is.
        if (status != StatusOk || !m_headersReader->atEnd())
            return status;
        m_headers = m_headersReader->headers();
        // Headers and content share one limit: with 1000 bytes allowed and 120 used by the
        // headers, 880 remain for the content and its delimiter.
        const qint64 used = m_headersReader->bytesRead();
        m_buffer = std::make_unique<HttpContentMultipartFormBodyPartBuffer>(m_boundary,
                                                                            m_limit < 0 ? -1 : m_limit - used);
    }
    const int status = m_buffer->read(device);
    if (status != StatusOk)
        return status;
    if (m_buffer->atEnd()) {
        m_isComplete = true;
        m_isLast = m_buffer->isLast();
    }
    return StatusOk;
}

// Gives the file away, so it is to be called once per finished part and before reset(). A null
// part tells the caller that the content could not be stored.
HttpMultipartBodyPart HttpContentMultipartFormBodyPartReader::result()
{
    if (!m_isComplete || m_buffer == nullptr)
        return HttpMultipartBodyPart();
    // A finished part holds no descriptor: a body of many parts must not exhaust them.
    QByteArray sha1;
    std::unique_ptr<QTemporaryFile> written = m_buffer->take(&sha1);
    const QSharedPointer<HttpMultipartBodyPartFile> file =
        HttpMultipartBodyPartFile::fromTemporaryFile(std::move(written), sha1);
    if (file == nullptr)
        return HttpMultipartBodyPart();
    return HttpMultipartBodyPart(m_isLast, m_headers, httpHeadersParams(m_headers), file);
}

// Drops both stages, and with them their byte counts, so bytesRead() has to be asked before this.
void HttpContentMultipartFormBodyPartReader::reset(qint64 limit)
{
    m_limit = limit;
    m_headers = HttpHeaders();
    m_isComplete = false;
    m_isLast = false;
    m_buffer.reset();
    m_headersReader = std::make_unique<HttpContentHeadersReader>(limit);
}

qint64 HttpContentMultipartFormBodyPartReader::bytesRead() const
{
    return m_headersReader->bytesRead() + (m_buffer == nullptr ? 0 : m_buffer->bytesRead());
}

HttpRequestParams HttpContentMultipartFormBodyPartReader::httpHeadersParams(const HttpHeaders& headers)
{
    HttpRequestParams params;
    // For form-data; name="a" the first piece has no equals sign and is passed over, and the
    // second gives the parameter name with the value a, freed of blanks and quotes.
    for (const QString& piece : headers.contentDisposition().split(QLatin1Char(';'))) {
        const QStringList nameAndValue = piece.split(QLatin1Char('='));
        if (nameAndValue.size() == 2)
            params.append(HttpRequestParam(nameAndValue.at(0).trimmed(),
                                           nameAndValue.at(1).trimmed().remove(QLatin1Char('"'))));
    }
    return params;
}

HttpContentMultipartFormBodyReader::HttpContentMultipartFormBodyReader(HttpRequestMultipartRawBody* body,
                                                                       qint64 declaredLength)
    : m_body(body)
    , m_remaining(declaredLength)
{
}

int HttpContentMultipartFormBodyReader::read(QIODevice* device)
{
    if (!isReadable(device) || m_body.isNull())
        return StatusMalformed;
    // Once the body is complete, input that follows is left in the device.
    if (m_body->isReadyRead())
        return StatusOk;
    if (m_partReader == nullptr) {
        const int status = readFirstLine(device);
        if (status != StatusOk || m_partReader == nullptr)
            return status;
    }
    while (m_lastPart.isNull() && device->bytesAvailable() > 0) {
        const int status = m_partReader->read(device);
        // An unfinished part returns StatusOk too; its reader keeps what it has for the next call.
        if (status != StatusOk || !m_partReader->atEnd())
            return status;
        const HttpMultipartBodyPart part = m_partReader->result();
        if (part.isNull())
            return StatusMalformed;
        // Deducted before the reset, which takes the new remainder as its limit: of 960 bytes, a
        // part of 300 leaves 660 for the next.
        consume(m_partReader->bytesRead());
        if (part.isLast()) {
            // Held back and not appended yet, so that the body is not completed while bytes of its
            // declared length are still to come.
            m_lastPart = part;
            break;
        }
        m_body->append(part);
        m_partReader->reset(m_remaining);
    }
    if (m_lastPart.isNull())
        return StatusOk;
    // The epilogue within the declared length.
    while (m_remaining > 0 && device->bytesAvailable() > 0) {
        // Bounded by the remainder, so bytes after the body are not swallowed. Without a declared
        // length the remainder is negative, the loop is passed over and the last part is appended
        // at once.
        const qint64 skipped = device->skip(qMin(device->bytesAvailable(), m_remaining));
        if (skipped <= 0)
            return StatusMalformed;
        m_remaining -= skipped;
    }
    if (m_remaining > 0)
        return StatusOk;
    m_body->append(m_lastPart);
    return StatusOk;
}

int HttpContentMultipartFormBodyReader::readFirstLine(QIODevice* device)
{
    QByteArray line;
    qint64 length = 0;
    bool complete = false;
    const qint64 budget = m_remaining < 0 ? MaxLineLength : qMin(MaxLineLength, m_remaining);
    const int status = takeLine(device, budget, &line, &length, &complete);
    if (status != StatusOk)
        return status;
    // With 30 bytes declared, 30 available without a line end can never become a valid first line
    // and fail, while 10 just wait for more.
    if (!complete)
        return m_remaining >= 0 && device->bytesAvailable() >= budget ? StatusMalformed : StatusOk;
    // No preamble, and nothing after the boundary.
    if (line + "\r\n" != m_body->boundary().firstDelimiter())
        return StatusMalformed;
    // The boundary line counts towards the declared length, so the first part's limit is what
    // remains after it.
    consume(length);
    m_partReader = std::make_unique<HttpContentMultipartFormBodyPartReader>(m_body->boundary(), m_remaining);
    return StatusOk;
}

void HttpContentMultipartFormBodyReader::consume(qint64 bytes)
{
    // A negative remainder stands for an undeclared length and must stay as it is, because the
    // readers take it for no limit.
    if (m_remaining >= 0)
        m_remaining -= bytes;
}

}  // namespace http_server_core_impl
