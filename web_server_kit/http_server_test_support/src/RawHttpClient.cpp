/*
 * Sends raw request bytes over a plain or TLS socket and cuts the answers out of one receive
 * buffer. onReadyRead appends what arrives to m_received; readResponse waits until parseResponse
 * finds a complete answer there and removes it, so answers that arrive back to back come out one
 * per call. Bytes taken by readAndDrop are counted but bypass that buffer. A bindTo has to come
 * before the connect call.
 */
#include "RawHttpClient.h"

#include "TestCertificates.h"
#include "TestUtil.h"

#include <QHostAddress>

namespace test_support {

// The first header of that name wins, in any letter case; a missing one gives a null array.
QByteArray RawHttpResponse::header(const QByteArray& name) const
{
    for (const auto& h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return QByteArray();
}

int RawHttpResponse::headerCount(const QByteArray& name) const
{
    int count = 0;
    for (const auto& h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            ++count;
    }
    return count;
}

RawHttpClient::RawHttpClient(QObject* parent)
    : QObject(parent)
    , m_socket(nullptr)
{
    // A socket takes the default TLS configuration when it is made.
    TestCertificates::install();
    m_socket = new QSslSocket(this);
    connect(m_socket, &QSslSocket::readyRead, this, &RawHttpClient::onReadyRead);
}

RawHttpClient::~RawHttpClient() = default;

bool RawHttpClient::connectPlain(quint16 port, int timeoutMs)
{
    m_socket->connectToHost(QHostAddress::LocalHost, port);
    return waitFor([this]() { return m_socket->state() == QAbstractSocket::ConnectedState; }, timeoutMs);
}

bool RawHttpClient::connectTls(quint16 port, int timeoutMs)
{
    // A bound IPv4 socket cannot try the IPv6 loopback that "localhost" may name first.
    if (m_isBound)
        m_socket->connectToHostEncrypted(QHostAddress(QHostAddress::LocalHost).toString(), port, QStringLiteral("localhost"));
    else
        m_socket->connectToHostEncrypted(QStringLiteral("localhost"), port);
    // The TCP connection stands before the handshake ends, so the connected state would be too
    // early here.
    return waitFor([this]() { return m_socket->isEncrypted(); }, timeoutMs);
}

bool RawHttpClient::bindTo(const QHostAddress& address)
{
    m_isBound = m_socket->bind(address, 0);
    return m_isBound;
}

void RawHttpClient::send(const QByteArray& bytes)
{
    m_socket->write(bytes);
    m_socket->flush();
}

void RawHttpClient::sendInCuts(const QByteArray& bytes, const QList<int>& cutSizes, int gapMs)
{
    qsizetype at = 0;
    for (qsizetype i = 0; i < cutSizes.size() && at < bytes.size(); ++i) {
        // The last cut takes all that is left, whatever its own size: 10 bytes with cuts 3, 4, 1
        // go out as 3, 4 and 3.
        const qsizetype size = i + 1 == cutSizes.size() ? bytes.size() - at : qMin<qsizetype>(cutSizes.at(i), bytes.size() - at);
        send(bytes.mid(at, size));
        at += size;
        if (at < bytes.size())
            processEventsFor(gapMs);
    }
    // Bytes are left here only when cutSizes is empty; they then go out in one piece.
    if (at < bytes.size())
        send(bytes.mid(at));
}

RawHttpResponse RawHttpClient::readResponse(bool isHeadAnswer, int timeoutMs)
{
    RawHttpResponse response;
    // A closed connection brings nothing more.
    waitFor([&]() { return parseResponse(isHeadAnswer, &response) || m_socket->state() == QAbstractSocket::UnconnectedState; },
            timeoutMs);
    // After a success a second parse would take the next answer out of the buffer and overwrite
    // this one, hence the check.
    if (!response.isValid)
        parseResponse(isHeadAnswer, &response);
    return response;
}

bool RawHttpClient::parseResponse(bool isHeadAnswer, RawHttpResponse* response)
{
    const qsizetype headEnd = m_received.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return false;
    RawHttpResponse parsed;
    QList<QByteArray> lines;
    // headEnd is where the last header line's own CR LF starts, so that line ends there and the
    // next step moves past it, ending the loop.
    for (qsizetype at = 0; at <= headEnd;) {
        qsizetype end = m_received.indexOf("\r\n", at);
        if (end < 0 || end > headEnd)
            end = headEnd;
        lines.append(m_received.mid(at, end - at));
        at = end + 2;
    }
    parsed.statusLine = lines.first();
    const QList<QByteArray> words = parsed.statusLine.split(' ');
    parsed.statusCode = words.size() >= 2 ? words.at(1).toInt() : 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines.at(i);
        const qsizetype colon = line.indexOf(':');
        parsed.headers.append({line.left(colon), line.mid(colon + 1).trimmed()});
    }
    // A missing Content-Length converts to 0, so such an answer ends at its blank line and later
    // bytes stay buffered.
    qint64 bodyLength = 0;
    if (!isHeadAnswer && parsed.statusCode >= 200)
        bodyLength = parsed.header("Content-Length").toLongLong();
    // The 4 is the blank line's CR LF CR LF: headEnd 40 and a 10-byte body need 54 bytes. With
    // fewer, nothing is removed and the next call parses from the start again.
    const qint64 total = headEnd + 4 + bodyLength;
    if (m_received.size() < total)
        return false;
    parsed.body = m_received.mid(headEnd + 4, bodyLength);
    parsed.raw = m_received.left(total);
    parsed.isValid = true;
    m_received.remove(0, total);
    *response = parsed;
    return true;
}

bool RawHttpClient::waitForDisconnected(int timeoutMs)
{
    return waitFor([this]() { return m_socket->state() == QAbstractSocket::UnconnectedState; }, timeoutMs);
}

bool RawHttpClient::isConnected() const
{
    return m_socket->state() == QAbstractSocket::ConnectedState;
}

bool RawHttpClient::waitForBytes(qint64 count, int timeoutMs)
{
    return waitFor([this, count]() { return m_received.size() >= count; }, timeoutMs);
}

void RawHttpClient::setReadingPaused(bool paused)
{
    m_isReadingPaused = paused;
    // A small buffer makes the socket stop taking bytes from the system while paused.
    m_socket->setReadBufferSize(paused ? PausedReadBufferSize : 0);
    // The readyRead signals ignored during the pause are not repeated for bytes already waiting,
    // so those are fetched now.
    if (!paused)
        onReadyRead();
}

// Meant for paused reading, as onReadyRead otherwise empties the socket first. A result of 0 can
// mean no data yet or a failed read.
qint64 RawHttpClient::readAndDrop(qint64 maxBytes)
{
    const QByteArray bytes = m_socket->read(maxBytes);
    m_totalReceived += bytes.size();
    return bytes.size();
}

void RawHttpClient::onReadyRead()
{
    if (m_isReadingPaused)
        return;
    const QByteArray bytes = m_socket->readAll();
    m_totalReceived += bytes.size();
    m_received += bytes;
}

}  // namespace test_support
