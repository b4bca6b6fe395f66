/*
 * Runs the peer that load figures are compared with, driven by socket signals on the server's own
 * thread. The credentials are loaded first and given to the constructor; an accepted socket
 * receives them before its handshake starts and joins the list that the relay walks. What arrives
 * is then echoed, relayed or answered as HTTP, depending on the kind chosen at construction.
 */
#include "EchoTlsServer.h"

#include <QFile>
#include <QSslSocket>

bool loadTlsCredentials(const QString& certificateFile, const QString& keyFile, QList<QSslCertificate>* chain,
                        QSslKey* key)
{
    QFile certificate(certificateFile);
    QFile keyData(keyFile);
    if (!certificate.open(QIODevice::ReadOnly) || !keyData.open(QIODevice::ReadOnly))
        return false;
    *chain = QSslCertificate::fromData(certificate.readAll());
    const QByteArray keyPem = keyData.readAll();
    *key = QSslKey(keyPem, QSsl::Ec);
    // QSslKey stays null when the PEM holds no key of the algorithm asked for, so RSA is tried
    // only after EC has failed.
    if (key->isNull())
        *key = QSslKey(keyPem, QSsl::Rsa);
    return !chain->isEmpty() && !key->isNull();
}

EchoTlsServer::EchoTlsServer(const QList<QSslCertificate>& chain, const QSslKey& key, Kind kind,
                             const QByteArray& relayMarker)
    : m_chain(chain)
    , m_key(key)
    , m_kind(kind)
    , m_relayMarker(relayMarker)
{
}

void EchoTlsServer::incomingConnection(qintptr socketDescriptor)
{
    auto* socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(socketDescriptor)) {
        delete socket;
        return;
    }
    socket->setLocalCertificateChain(m_chain);
    socket->setPrivateKey(m_key);
    socket->setPeerVerifyMode(QSslSocket::VerifyNone);
    // Many small writes to one peer: Nagle's wait would be the figure.
    if (m_kind != Kind::Echo)
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_sockets.append(socket);
    connect(socket, &QSslSocket::readyRead, socket, [this, socket] { onReadyRead(socket); });
    // Leaving the list first keeps the relay from writing to a dying socket; deletion is deferred
    // because this runs inside the socket's own signal.
    connect(socket, &QSslSocket::disconnected, socket, [this, socket] {
        m_sockets.removeOne(socket);
        socket->deleteLater();
    });
    socket->startServerEncryption();
}

void EchoTlsServer::onReadyRead(QSslSocket* socket)
{
    if (m_kind != Kind::Http) {
        const QByteArray data = socket->readAll();
        socket->write(data);
        if (m_kind == Kind::Relay && data.contains(m_relayMarker)) {
            for (QSslSocket* other : std::as_const(m_sockets)) {
                if (other != socket && other->isEncrypted())
                    other->write(data);
            }
        }
        return;
    }
    // Requests of one keep-alive connection, each head with its Content-Length body.
    QByteArray buffer = socket->property("in").toByteArray() + socket->readAll();
    for (;;) {
        const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
        if (headEnd < 0)
            break;
        qsizetype length = 0;
        const qsizetype field = buffer.left(headEnd).toLower().indexOf("\r\ncontent-length:");
        if (field >= 0) {
            // 17 is the length of the line break plus "content-length:"; searching from field + 2
            // skips that same line break.
            const qsizetype valueEnd = buffer.indexOf("\r\n", field + 2);
            length = buffer.mid(field + 17, valueEnd - field - 17).trimmed().toLongLong();
        }
        // A head ending at 60 with a 13-byte body needs 60 + 4 + 13 = 77 bytes; until then the
        // bytes wait in the socket's property.
        if (buffer.size() < headEnd + 4 + length)
            break;
        buffer.remove(0, headEnd + 4 + length);
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 13\r\n\r\n{\"userId\": 1}");
    }
    socket->setProperty("in", buffer);
}
