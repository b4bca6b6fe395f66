#pragma once

#include <QList>
#include <QSslError>
#include <QSslSocket>
#include <QString>

class QTimer;

namespace ldap_impl {

// The client's connection to the directory server, plain TCP or TLS from the first byte. A
// watchdog turns a host lookup, TCP connect or TLS handshake that takes too long into an
// ordinary socket error; the milestones and errors are logged.
class LDAPSocket : public QSslSocket
{
    Q_OBJECT

public:
    static constexpr int DefaultServiceTimeoutMs = 15000;

    explicit LDAPSocket(QObject* parent);
    ~LDAPSocket() override;

    // For tests; takes effect at the next start of the watchdog.
    void setServiceTimeout(int milliseconds);

    // Keeps the host name and port for the log lines: a TLS socket learns its peer only once
    // connected, and every socket forgets it after a failed attempt. connectToHostEncrypted
    // comes here too.
    void connectToHost(const QString& hostName, quint16 port, OpenMode openMode = ReadWrite,
                       NetworkLayerProtocol protocol = AnyIPProtocol) override;

private:
    void onServiceTimerTimeout();
    void onConnected();
    void onEncrypted();
    void onError(QAbstractSocket::SocketError error);
    void onSSLErrors(const QList<QSslError>& errors);
    void onStateChanged(QAbstractSocket::SocketState state);

    QTimer* m_serviceTimer;
    // The host name given to the connection, ":" and the port.
    QString m_peerText;
};

}  // namespace ldap_impl
