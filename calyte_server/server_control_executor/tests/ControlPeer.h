#pragma once

#include "SslCertificateChain.h"
#include "TestCertificates.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslSocket>

class QSslServer;

// A control server of the tests on 127.0.0.1: TLS with the given certificate, DataFrame framing.
// Records every payload it receives and counts connections; sends scripted frames and raw bytes
// on its newest encrypted connection, and can close it.
class ControlPeer : public QObject
{
    Q_OBJECT

public:
    explicit ControlPeer(const SslCertificateChain& chain = test_support::TestCertificates::localhost());
    ~ControlPeer() override;

    bool listen();
    quint16 port() const;

    // TCP connections accepted, and those whose TLS handshake completed.
    int connectionCount() const { return m_connectionCount; }
    int encryptedCount() const { return m_encryptedCount; }
    // Every byte received after a handshake, framed or not.
    qint64 receivedByteCount() const { return m_receivedByteCount; }
    const QList<QByteArray>& payloads() const { return m_payloads; }

    // On the newest encrypted connection; false without one.
    bool sendFrame(const QByteArray& payload);
    bool sendRaw(const QByteArray& bytes);
    void closeConnection();

signals:
    void payloadReceived(const QByteArray& payload);

private:
    void onEncryptedConnection();

    QSslServer* m_server;
    QPointer<QSslSocket> m_current;
    QByteArray m_inBuffer;
    int m_connectionCount = 0;
    int m_encryptedCount = 0;
    qint64 m_receivedByteCount = 0;
    QList<QByteArray> m_payloads;
};
