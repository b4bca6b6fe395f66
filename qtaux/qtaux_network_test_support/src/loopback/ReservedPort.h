#pragma once

#include <QtGlobal>

namespace test_support {

// A loopback TCP port held by a socket that is bound but does not listen: a connection to it is
// refused, and no other socket is given the port by the system while it is held. A server that
// binds with address reuse (QTcpServer, Python's asyncio) can take it over meanwhile, so a test
// keeps the port from its choice until a server of its own listens on it.
class ReservedPort
{
public:
    ReservedPort();
    ~ReservedPort();
    ReservedPort(const ReservedPort&) = delete;
    ReservedPort& operator=(const ReservedPort&) = delete;

    // 0 when no port could be bound.
    quint16 port() const { return m_port; }

private:
    int m_descriptor = -1;
    quint16 m_port = 0;
};

}  // namespace test_support
