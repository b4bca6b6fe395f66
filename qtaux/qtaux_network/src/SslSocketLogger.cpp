/*
 * Connects to a socket's TLS signals and writes errors and pre-shared key requests to the debug
 * log, while the slots for encryption, written bytes and mode changes do nothing.
 */
#include "SslSocketLogger.h"

#include <QDebug>
#include <QSslSocket>

// The socket becomes the parent and so deletes the logger; it must not be null.
SslSocketLogger::SslSocketLogger(QSslSocket* socket)
    : QObject(socket)
{
    connect(socket, &QSslSocket::encrypted, this, &SslSocketLogger::onEncrypted);
    connect(socket, &QSslSocket::encryptedBytesWritten, this, &SslSocketLogger::onEncryptedBytesWritten);
    connect(socket, &QSslSocket::modeChanged, this, &SslSocketLogger::onModeChanged);
    connect(socket, &QSslSocket::peerVerifyError, this, &SslSocketLogger::onPeerVerifyError);
    connect(socket, &QSslSocket::preSharedKeyAuthenticationRequired, this,
            &SslSocketLogger::onPreSharedKeyAuthenticationRequired);
    // The overload is named because sslErrors can also be a getter in QSslSocket.
    connect(socket, qOverload<const QList<QSslError>&>(&QSslSocket::sslErrors), this, &SslSocketLogger::onSslErrors);
}

void SslSocketLogger::onEncrypted()
{
}

void SslSocketLogger::onEncryptedBytesWritten(qint64)
{
}

void SslSocketLogger::onModeChanged()
{
}

void SslSocketLogger::onPeerVerifyError(const QSslError& error)
{
    qDebug() << error;
}

void SslSocketLogger::onPreSharedKeyAuthenticationRequired(QSslPreSharedKeyAuthenticator*)
{
    qDebug() << "onPreSharedKeyAuthenticationRequired";
}

// Only logs: ignoreSslErrors() is not called, so the errors keep their effect on the handshake.
void SslSocketLogger::onSslErrors(const QList<QSslError>& errors)
{
    for (const QSslError& error : errors)
        qDebug() << error;
}
