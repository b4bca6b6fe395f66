#include "EchoTlsServer.h"

#include <QSslSocket>

EchoTlsServer::EchoTlsServer(const QList<QSslCertificate>& chain, const QSslKey& key)
    : m_chain(chain)
    , m_key(key)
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
    connect(socket, &QSslSocket::readyRead, socket, [socket] { socket->write(socket->readAll()); });
    connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    socket->startServerEncryption();
}
