#pragma once

#include <QByteArray>
#include <QTcpSocket>

// What the readers of a listener's sockets ask of TLS, for both of its TLS socket classes (the
// listener's own and QSslSocket).
class TlsSockets
{
public:
    // A socket that can carry TLS, encrypted or not yet: one of the listener's, by its type.
    static bool isTlsCapable(const QTcpSocket* socket);
    static bool isEncrypted(const QTcpSocket* socket);
    // Up to maxSize of the socket's unread bytes, left unread.
    static QByteArray peek(QTcpSocket* socket, qint64 maxSize);
};
