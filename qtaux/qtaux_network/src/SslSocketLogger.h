#pragma once

#include <QList>
#include <QObject>
#include <QSslError>
#include <QSslPreSharedKeyAuthenticator>

class QSslSocket;

// Logs the TLS events of one socket at debug level; lives and dies with the socket.
class SslSocketLogger : public QObject
{
    Q_OBJECT

public:
    explicit SslSocketLogger(QSslSocket* socket);

private slots:
    void onEncrypted();
    void onEncryptedBytesWritten(qint64 written);
    void onModeChanged();
    void onPeerVerifyError(const QSslError& error);
    void onPreSharedKeyAuthenticationRequired(QSslPreSharedKeyAuthenticator* authenticator);
    void onSslErrors(const QList<QSslError>& errors);
};
