#pragma once

#include "CalyteServer.h"
#include "CalyteTestClient.h"
#include "EngineTestSupport.h"
#include "TcpConnection.h"

#include <QList>
#include <memory>
#include <vector>

namespace test_support {

// A real server on 127.0.0.1 with the test certificate over the test engine, and native clients
// with their server-side connections. The fixtures of the test suites add how their clients
// connect and what runs beside the server.
class ServerFixture : public engine_test::EngineTest
{
protected:
    struct Client
    {
        CalyteTestClient* client = nullptr;
        TcpConnection* connection = nullptr;
    };

    static void TearDownTestSuite();

    void TearDown() override;

    // The server, not yet listening; the connections it creates are gathered from here on.
    void createServer(const CalyteServerIntervals& intervals, qint32 webTimeoutInSec, qint32 mobileTimeoutInSec,
                      bool isCloudModeEnabled);
    void listen();

    // A client of the fixture, not yet connected.
    CalyteTestClient* newClient();
    // The server-side connection created after the first `before` ones, once it exists; null
    // (and a failure) when none came.
    TcpConnection* waitForConnection(qsizetype before);
    quint16 port() const;

    std::unique_ptr<CalyteServer> m_server;
    std::vector<std::unique_ptr<CalyteTestClient>> m_clients;
    QList<TcpConnection*> m_created;
};

}  // namespace test_support
