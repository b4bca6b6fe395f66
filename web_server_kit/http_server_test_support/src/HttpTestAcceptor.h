#pragma once

#include <QObject>
#include <QTcpServer>
#include <functional>

class QTcpSocket;

namespace test_support {

// Accepts loopback connections and hands each connected socket over, plain or after the TLS
// handshake with the test CA's "localhost" certificate; stands in for the server's listener.
class HttpTestAcceptor : public QObject
{
    Q_OBJECT

public:
    enum class Mode { Plain, Tls };

    // Plain mode hands over a QTcpSocket, TLS mode an encrypted QSslSocket.
    HttpTestAcceptor(Mode mode, const std::function<void(QTcpSocket*)>& handOver, QObject* parent = nullptr);
    ~HttpTestAcceptor() override;

    // On 127.0.0.1 and a port the system chooses.
    bool listen();
    quint16 port() const;
    // The server side of the last connection handed over.
    QTcpSocket* lastSocket() const { return m_lastSocket; }
    int handedOver() const { return m_handedOver; }

private:
    void onIncomingConnection(qintptr descriptor);

    Mode m_mode;
    std::function<void(QTcpSocket*)> m_handOver;
    QTcpServer* m_server;
    QTcpSocket* m_lastSocket = nullptr;
    int m_handedOver = 0;
};

}  // namespace test_support
