/*
 * Binds a TCP socket to a loopback port that the system picks and keeps the descriptor open,
 * without listening, until destruction.
 */
#include "ReservedPort.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace test_support {

ReservedPort::ReservedPort()
{
    m_descriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_descriptor < 0)
        return;
    const int reuse = 1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    // The port in the zeroed address is 0, which asks for a free one; getsockname then writes the
    // chosen port into address. On failure m_port stays 0.
    if (::setsockopt(m_descriptor, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof(reuse)) != 0
        || ::bind(m_descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0
        || ::getsockname(m_descriptor, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return;
    m_port = ntohs(address.sin_port);
}

ReservedPort::~ReservedPort()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

}  // namespace test_support
