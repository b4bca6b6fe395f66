#pragma once

#include <QTcpServer>
#include <functional>

namespace test_support {

// A TCP server that hands each accepted descriptor to a function, for peers that wrap the
// connection themselves (TLS, or a socket handed over to the code under test).
class DescriptorTcpServer : public QTcpServer
{
public:
    DescriptorTcpServer(const std::function<void(qintptr)>& onConnection, QObject* parent)
        : QTcpServer(parent)
        , m_onConnection(onConnection)
    {
    }

protected:
    void incomingConnection(qintptr socketDescriptor) override { m_onConnection(socketDescriptor); }

private:
    std::function<void(qintptr)> m_onConnection;
};

}  // namespace test_support
