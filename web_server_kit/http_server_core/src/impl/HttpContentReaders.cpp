/*
 * Turns the bytes arriving on a device into a request line, headers and a body, in stages that
 * return when bytes run out and resume on the next call. takeLine() cuts and checks one line for
 * the request line and header readers. Once the headers are known, bodyFramingOf() alone decides
 * how the body is delimited; createFrom() and both length queries go through it, so their answers
 * agree. createFrom() then attaches a body to the request and returns the stage that fills it.
 */
#include "HttpContentReaders.h"

#include "HttpContentMultipartFormBodyReader.h"
#include "HttpRequestImpl.h"
#include "HttpRequestRawBody.h"

#include <QIODevice>
#include <QTcpSocket>

namespace http_server_core_impl {

namespace {

// Body bytes taken from the device at once.
constexpr qint64 BodyReadChunk = 65536;

bool isOptionalWhitespace(char c)
{
    return c == ' ' || c == '\t';
}

QByteArray trimmedOfOptionalWhitespace(const QByteArray& bytes)
{
    // For " a b\t" begin stops at 1 and end at 4, giving "a b". For white space alone begin
    // reaches end, the second loop does nothing and the result is empty.
    qsizetype begin = 0;
    qsizetype end = bytes.size();
    while (begin < end && isOptionalWhitespace(bytes.at(begin)))
        ++begin;
    while (end > begin && isOptionalWhitespace(bytes.at(end - 1)))
        --end;
    return bytes.mid(begin, end - begin);
}

// A declared length: decimal digits only, every "Content-Length" header the same number.
// *declared stays false without the header; false for a value that is no such number.
bool readDeclaredLength(const HttpHeaders& headers, bool* declared, qint64* length)
{
    *declared = false;
    for (const QString& value : headers.headerValues(QStringLiteral("Content-Length"))) {
        // Numbers of at most 18 digits stay below the qint64 maximum of about 9.2e18, so
        // toLongLong() cannot overflow. The digit loop refuses signs, spaces and lists such as "5,
        // 5".
        if (value.isEmpty() || value.size() > 18)
            return false;
        for (const QChar c : value) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        }
        const qint64 number = value.toLongLong();
        if (*declared && number != *length)
            return false;
        *declared = true;
        *length = number;
    }
    return true;
}

// Decides only whether a multipart body is accepted as such and whether a content type without a
// length is refused; a declared length is honoured for other methods too.
bool carriesBody(HttpRequestMethod::Value method)
{
    return method == HttpRequestMethod::Post || method == HttpRequestMethod::Put || method == HttpRequestMethod::Delete
           || method == HttpRequestMethod::Patch;
}

// How a request's body is framed: refused, multipart, or a length read into memory.
struct BodyFraming
{
    bool isRefused = false;
    bool isMultipart = false;
    bool isDeclared = false;
    qint64 length = 0;
};

BodyFraming bodyFramingOf(HttpRequestMethod::Value method, const HttpHeaders& headers)
{
    BodyFraming framing;
    // No other framing than a declared length is read, so a peer that frames by a transfer
    // coding would see another request boundary than the server.
    if (headers.contains(QStringLiteral("Transfer-Encoding"))
        || !readDeclaredLength(headers, &framing.isDeclared, &framing.length)) {
        framing.isRefused = true;
        return framing;
    }
    const bool carries = carriesBody(method);
    // Returning here skips the MaxBodyLength check below, also when a length is declared.
    if (carries && headers.isMultipart()) {
        framing.isMultipart = true;
        return framing;
    }
    if (!framing.isDeclared) {
        // A content type announces a body, whose end could not be found without a length. With
        // neither header the body is empty.
        if (carries && !headers.contentType().isEmpty())
            framing.isRefused = true;
        framing.length = 0;
    }
    if (framing.length > HttpContentAbstractBodyReader::MaxBodyLength)
        framing.isRefused = true;
    return framing;
}

}  // namespace

bool HttpContentAbstractReader::isReadable(QIODevice* device)
{
    return device != nullptr && device->isReadable();
}

int HttpContentAbstractReader::takeLine(QIODevice* device, qint64 budget, QByteArray* line, qint64* length,
                                        bool* complete)
{
    *complete = false;
    // Exactly budget bytes without a line feed still count as waiting here;
    // HttpContentHeadersReader handles that edge itself when it has a byte limit.
    if (!device->canReadLine())
        return device->bytesAvailable() > budget ? StatusOverLimit : StatusOk;
    // Read into a scratch of the bound's size kept by the thread, so that a line costs an
    // allocation of its own size, not of the bound's.
    thread_local QByteArray scratch;
    if (scratch.size() < MaxLineLength + 2)
        scratch.resize(MaxLineLength + 2);
    // readLine() keeps one byte of the given size for a terminating NUL, so at most MaxLineLength
    // + 1 = 32769 bytes are taken. That one byte over the bound is enough for the check below to
    // tell a line that is too long from one of exactly 32768.
    const qint64 taken = device->readLine(scratch.data(), MaxLineLength + 2);
    *line = taken > 0 ? QByteArray(scratch.constData(), taken) : QByteArray();
    *length = line->size();
    if (*length > budget || !line->endsWith('\n'))
        return StatusOverLimit;
    // The length test comes first: a lone line feed has length 1, and the index would be -1.
    if (*length < 2 || line->at(*length - 2) != '\r')
        return StatusMalformed;
    line->chop(2);
    for (const char c : std::as_const(*line)) {
        // Where char is signed, a byte of 0x80 or more, as in UTF-8 text, would be negative and
        // pass for a control byte.
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\t') || byte == 0x7f)
            return StatusMalformed;
    }
    *complete = true;
    return StatusOk;
}

int HttpContentRequestLineReader::read(QIODevice* device)
{
    if (m_isComplete)
        return StatusOk;
    if (!isReadable(device))
        return StatusMalformed;
    QByteArray line;
    qint64 length = 0;
    bool complete = false;
    const int status = takeLine(device, MaxLineLength, &line, &length, &complete);
    if (status != StatusOk || !complete)
        return status;
    if (length < 3)
        return StatusMalformed;
    const QList<QByteArray> pieces = line.split(' ');
    // Two spaces in a row make an empty fourth piece, so only single spaces between the three
    // fields are accepted.
    if (pieces.size() != 3)
        return StatusMalformed;
    if (!HttpRequestMethod::fromName(QString::fromUtf8(pieces.at(0)), &m_method))
        return StatusMalformed;
    m_requestTarget = QString::fromUtf8(pieces.at(1));
    m_version = QString::fromUtf8(pieces.at(2));
    m_isComplete = true;
    return StatusOk;
}

HttpContentHeadersReader::HttpContentHeadersReader(qint64 byteLimit)
    : m_byteLimit(byteLimit)
{
}

// m_headers and m_totalLength survive between calls, so a block arriving in pieces resumes at the
// first line not yet taken. A line's budget is the smallest of the line bound, the rest of the
// block bound and the rest of m_byteLimit: with a limit of 100 and 60 bytes taken it is 40. If 40
// bytes then wait without a line feed, the block cannot end within the limit, and the result is
// malformed instead of a wait.
int HttpContentHeadersReader::read(QIODevice* device)
{
    if (m_isComplete)
        return StatusOk;
    if (!isReadable(device))
        return StatusMalformed;
    forever {
        QByteArray line;
        qint64 length = 0;
        bool complete = false;
        qint64 budget = qMin(MaxLineLength, MaxHeaderBlockLength - m_totalLength);
        if (m_byteLimit >= 0)
            budget = qMin(budget, m_byteLimit - m_totalLength);
        const int status = takeLine(device, budget, &line, &length, &complete);
        if (status != StatusOk)
            return status;
        if (!complete)
            return m_byteLimit >= 0 && device->bytesAvailable() >= budget ? StatusMalformed : StatusOk;
        m_totalLength += length;
        if (line.isEmpty()) {
            m_isComplete = true;
            return StatusOk;
        }
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            return StatusMalformed;
        // A name with white space in it or around it ("Content-Length :", a folded line) would
        // be read as another header than the one a peer in front of the server sees.
        const QByteArray name = line.left(colon);
        if (name.isEmpty() || name.contains(' ') || name.contains('\t'))
            return StatusMalformed;
        m_headers.appendWithoutRewrite(QString::fromUtf8(name),
                                       QString::fromUtf8(trimmedOfOptionalWhitespace(line.mid(colon + 1))));
    }
}

std::unique_ptr<HttpContentAbstractBodyReader> HttpContentAbstractBodyReader::createFrom(HttpRequestImpl* request)
{
    const HttpHeaders& headers = request->headers();
    const BodyFraming framing = bodyFramingOf(request->method(), headers);
    // Refusal comes before the request is touched: no body is attached and the socket's buffer
    // size stays as it was.
    if (framing.isRefused)
        return nullptr;
    if (framing.isMultipart) {
        // Parts stream to files; the socket holds no more than this ahead of the stage.
        if (QTcpSocket* socket = request->tcpSocket())
            socket->setReadBufferSize(MultipartReadBufferSize);
        auto* body = new HttpRequestMultipartRawBody(headers.multipartBoundary());
        request->setBody(body);
        return std::make_unique<HttpContentMultipartFormBodyReader>(body, framing.isDeclared ? framing.length : -1);
    }
    auto* body = new HttpRequestRawBody(framing.length);
    request->setBody(body);
    return std::make_unique<HttpContentDefinedSizeBodyReader>(body);
}

bool HttpContentAbstractBodyReader::plainBodyLength(HttpRequestMethod::Value method, const HttpHeaders& headers,
                                                    qint64* length)
{
    // A request without a body counts as plain with length 0 and gives true; on false *length is
    // left unset.
    const BodyFraming framing = bodyFramingOf(method, headers);
    if (framing.isRefused || framing.isMultipart)
        return false;
    *length = framing.length;
    return true;
}

bool HttpContentAbstractBodyReader::multipartBodyLength(HttpRequestMethod::Value method, const HttpHeaders& headers,
                                                        qint64* length)
{
    const BodyFraming framing = bodyFramingOf(method, headers);
    if (framing.isRefused || !framing.isMultipart || !framing.isDeclared)
        return false;
    *length = framing.length;
    return true;
}

HttpContentDefinedSizeBodyReader::HttpContentDefinedSizeBodyReader(HttpRequestRawBody* body)
    : m_body(body)
{
}

int HttpContentDefinedSizeBodyReader::read(QIODevice* device)
{
    if (!isReadable(device) || m_body.isNull())
        return StatusMalformed;
    while (!m_body->isReadyRead() && device->bytesAvailable() > 0) {
        // The cap on the missing bytes keeps the read out of the next request: a body of 100000
        // bytes takes at most 65536, then 34464.
        const QByteArray bytes = device->read(qMin(BodyReadChunk, m_body->expectedSize() - m_body->size()));
        // A read that yields nothing would otherwise repeat forever while bytes are reported
        // available.
        if (bytes.isEmpty())
            break;
        m_body->append(bytes);
    }
    return StatusOk;
}

bool HttpContentDefinedSizeBodyReader::atEnd() const
{
    // A body destroyed early also ends the stage, whereas read() reports it as malformed.
    return m_body.isNull() || m_body->isReadyRead();
}

}  // namespace http_server_core_impl
