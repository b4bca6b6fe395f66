/*
 * Finds out which protocol a connected socket speaks by peeking at its first bytes. The
 * constructor tries at once; if too little has come, each readyRead() and a single-shot timer try
 * again through tryResolveProtocol(), which keeps the first decision in m_protocol. resolve()
 * decides by the first eight bytes, except that a GET request needs its headers read to tell a
 * WebSocket upgrade from plain HTTP. A caller that wants the socket to outlive the resolver calls
 * takeSocket() before the resolver is destroyed.
 */
#include "TcpSocketProtocolResolver.h"

#include "DataFrame.h"
#include "EnumerationTable.h"
#include "GreenTimer.h"
#include "TlsSockets.h"

#include <QByteArrayList>
#include <QDebug>
#include <QTcpSocket>
#include <QTimer>
#include <sys/ioctl.h>

namespace {

using Protocol = TcpSocketProtocolResolver::Protocol;

constexpr auto kTable = makeEnumerationTable<Protocol::Value>({
    {Protocol::NotResolved, "NotResolved"},
    {Protocol::DataFrame, "DataFrame"},
    {Protocol::Http, "Http"},
    {Protocol::WebSocket, "WebSocket"},
    {Protocol::Ssl, "Ssl"},
    {Protocol::Unsupported, "Unsupported"},
});

constexpr int kPrefixSize = 8;

// "GET" first: its headers decide between HTTP and WebSocket.
const QByteArrayList& httpMethods()
{
    static const QByteArrayList methods{"GET",     "HEAD",    "POST",  "PUT",  "DELETE",
                                        "CONNECT", "OPTIONS", "TRACE", "PATCH"};
    return methods;
}

bool equalsIgnoringCase(QByteArrayView line, QByteArrayView expected)
{
    return line.size() == expected.size() && qstrnicmp(line.data(), line.size(), expected.data(), expected.size()) == 0;
}

}  // namespace

// A number outside the table, such as 6, is logged and becomes NotResolved, so the cast yields a
// listed value.
Protocol Protocol::fromInt(int value)
{
    if (kTable.contains(value))
        return static_cast<Value>(value);
    qCritical() << "Unexpected value:" << value;
    return NotResolved;
}

const FlatSet<Protocol>& Protocol::all()
{
    static const FlatSet<Protocol> values = kTable.toFlatSet<Protocol>();
    return values;
}

QString Protocol::name() const
{
    if (!kTable.contains(m_value))
        qCritical() << "Unexpected m_value:" << QString::number(static_cast<int>(m_value));
    return kTable.nameOrNumber(m_value);
}

TcpSocketProtocolResolver::TcpSocketProtocolResolver(QTcpSocket* socket, QObject* parent, int timeoutMillis)
    : QObject(parent)
    , m_socket(socket)
{
    // One byte beyond the headers' limit, so that an overlong request is seen as such.
    m_socket->setReadBufferSize(kMaxUndecidedBytes + 1);
    // When this succeeds no signal is connected and m_timer stays null, which is why
    // tryResolveProtocol() tests it before stopping.
    if (tryResolveProtocol())
        return;
    connect(m_socket, &QObject::destroyed, this, &QObject::deleteLater);
    connect(m_socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    connect(m_socket, &QTcpSocket::readyRead, this, &TcpSocketProtocolResolver::tryResolveProtocol);
    m_timeoutMillis = timeoutMillis;
    m_timer = new GreenTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &GreenTimer::timeout, this, &TcpSocketProtocolResolver::onTimeout);
    m_timer->start(timeoutMillis);
}

void TcpSocketProtocolResolver::onTimeout()
{
    if (tryResolveProtocol())
        return;
    // The peer spoke: the wait was this thread's.
    if (++m_timeouts < kMaxTimeouts && hasUnreadBytes()) {
        // With the default limit the sixth timeout is the last, so an undecided socket is kept for
        // about 60 s at most, six waits of 10000 ms.
        m_timer->start(m_timeoutMillis);
        return;
    }
    deleteLater();
}

bool TcpSocketProtocolResolver::hasUnreadBytes() const
{
    const qintptr descriptor = m_socket != nullptr ? m_socket->socketDescriptor() : -1;
    int unread = 0;
    return descriptor >= 0 && ::ioctl(int(descriptor), FIONREAD, &unread) == 0 && unread > 0;
}

TcpSocketProtocolResolver::~TcpSocketProtocolResolver()
{
    if (m_socket != nullptr) {
        // Deleting a connected socket signals disconnected() and destroyed(), and those
        // connections would call deleteLater() on a resolver already in its destructor.
        disconnect(m_socket, nullptr, this, nullptr);
        delete m_socket.data();
    }
}

QTcpSocket* TcpSocketProtocolResolver::takeSocket()
{
    QTcpSocket* socket = m_socket.data();
    // Cleared so that the destructor does not delete a socket the caller now owns.
    m_socket.clear();
    if (socket != nullptr) {
        disconnect(socket, nullptr, this, nullptr);
        socket->setReadBufferSize(0);
    }
    return socket;
}

bool TcpSocketProtocolResolver::tryResolveProtocol()
{
    // A decision is final: later calls neither look at the bytes again nor queue resolved() twice.
    if (m_protocol != Protocol::NotResolved)
        return true;
    if (m_socket != nullptr && m_socket->state() == QAbstractSocket::ConnectedState) {
        m_protocol = resolve(m_socket);
        if (m_protocol == Protocol::NotResolved)
            return false;
        disconnect(m_socket, nullptr, this, nullptr);
        if (m_timer != nullptr)
            m_timer->stop();
        // The constructor returns before anyone hears the decision.
        QTimer::singleShot(0, this, &TcpSocketProtocolResolver::resolved);
        return true;
    }
    // Without a connected socket m_protocol stays NotResolved and resolved() is not emitted,
    // though the return value is true.
    deleteLater();
    return true;
}

Protocol TcpSocketProtocolResolver::resolve(QTcpSocket* socket)
{
    const QByteArray prefix = TlsSockets::peek(socket, kPrefixSize);
    // The tests below look at byte 5 and at method names of up to seven letters, as in OPTIONS, so
    // fewer than eight bytes wait for more.
    if (prefix.size() < kPrefixSize)
        return Protocol::NotResolved;
    // A TLS handshake record carrying a ClientHello.
    if (prefix.at(0) == 0x16 && prefix.at(5) == 0x01)
        return Protocol::Ssl;
    if (prefix.startsWith(::DataFrame::DataFrameSignature))
        return Protocol::DataFrame;
    const QByteArrayList& methods = httpMethods();
    if (prefix.startsWith(methods.first()))
        return isWebsocketOrHttpProtocol(socket);
    for (qsizetype i = 1; i < methods.size(); ++i) {
        if (prefix.startsWith(methods.at(i)))
            return Protocol::Http;
    }
    return Protocol::Unsupported;
}

Protocol TcpSocketProtocolResolver::isWebsocketOrHttpProtocol(QTcpSocket* socket)
{
    // The whole buffer is scanned from its start on each attempt, so nothing has to be remembered
    // between two calls.
    const QByteArray bytes = TlsSockets::peek(socket, socket->bytesAvailable());
    bool upgrade = false;
    bool connectionUpgrade = false;
    bool headersEnd = false;
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            break;
        // The line keeps its line feed, so a header cut off in the middle is left for the next
        // attempt and not compared.
        const QByteArrayView line(bytes.constData() + start, end - start + 1);
        start = end + 1;
        if (equalsIgnoringCase(line, "Upgrade: websocket\r\n")) {
            upgrade = true;
            if (connectionUpgrade)
                break;
        } else if (equalsIgnoringCase(line, "Connection: Upgrade\r\n")) {
            connectionUpgrade = true;
            if (upgrade)
                break;
        } else if (line == "\r\n") {
            headersEnd = true;
            break;
        }
    }
    if (upgrade && connectionUpgrade)
        return Protocol::WebSocket;
    if (headersEnd)
        return Protocol::Http;
    // Bounded with a line feed or without one, so bytes without a line end cannot pile up.
    return bytes.size() > kMaxUndecidedBytes ? Protocol::Unsupported : Protocol::NotResolved;
}
