#pragma once

#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>

class QSslSocket;

// Reads the baselines' certificate chain and its EC or RSA key; false when either is missing.
bool loadTlsCredentials(const QString& certificateFile, const QString& keyFile, QList<QSslCertificate>* chain,
                        QSslKey* key);

// The baseline of the load generator: accepts TLS on 127.0.0.1 with the given certificate and
// sends back every byte it receives, holding each connection until the peer goes. As a relay,
// it also sends what carries the relay marker to every other connection (the fan-out baseline);
// as an HTTP responder, it answers each request head (and its Content-Length body) with a short
// 200 instead of echoing (the Web API baseline). One thread.
class EchoTlsServer : public QTcpServer
{
public:
    enum class Kind { Echo, Relay, Http };

    EchoTlsServer(const QList<QSslCertificate>& chain, const QSslKey& key, Kind kind, const QByteArray& relayMarker);

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    void onReadyRead(QSslSocket* socket);

    QList<QSslCertificate> m_chain;
    QSslKey m_key;
    const Kind m_kind;
    const QByteArray m_relayMarker;
    QList<QSslSocket*> m_sockets;
};
