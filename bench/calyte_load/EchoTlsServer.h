#pragma once

#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>

// The baseline of the load generator: accepts TLS on 127.0.0.1 with the given certificate and
// sends back every byte it receives, holding each connection until the peer goes.
class EchoTlsServer : public QTcpServer
{
public:
    EchoTlsServer(const QList<QSslCertificate>& chain, const QSslKey& key);

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    QList<QSslCertificate> m_chain;
    QSslKey m_key;
};
