/*
 * Answers TLS questions about a QTcpSocket by casting it to TlsServerSocket or QSslSocket; null or
 * any other type gives false, while peek() needs a non-null socket.
 */
#include "TlsSockets.h"

#include "TlsServerSocket.h"

#include <QSslSocket>

bool TlsSockets::isTlsCapable(const QTcpSocket* socket)
{
    return qobject_cast<const TlsServerSocket*>(socket) != nullptr || qobject_cast<const QSslSocket*>(socket) != nullptr;
}

bool TlsSockets::isEncrypted(const QTcpSocket* socket)
{
    if (const auto* own = qobject_cast<const TlsServerSocket*>(socket))
        return own->isEncrypted();
    const auto* ssl = qobject_cast<const QSslSocket*>(socket);
    return ssl != nullptr && ssl->isEncrypted();
}

QByteArray TlsSockets::peek(QTcpSocket* socket, qint64 maxSize)
{
    // QIODevice::peek() would keep the bytes in a buffer of its own as well.
    if (auto* own = qobject_cast<TlsServerSocket*>(socket); own != nullptr && own->QIODevice::bytesAvailable() == 0)
        return own->peekReceived(maxSize);
    // Also taken when QIODevice already buffers bytes of a TlsServerSocket, which peekReceived()
    // would not include.
    return socket->peek(maxSize);
}
