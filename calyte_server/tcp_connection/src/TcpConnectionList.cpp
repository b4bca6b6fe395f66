#include "TcpConnectionList.h"

#include "TcpConnection.h"

#include <QDebug>
#include <QSet>

namespace {

void logNull()
{
    qCritical() << "The nullptr encountered while a Connection* expected.";
}

}  // namespace

void TcpConnectionList::sendToAll(const client_server_protocol::NetworkMessage& message) const
{
    for (TcpConnection* connection : allByClientProtocolVersionRange(0, 32767))
        connection->sendToClient(message);
}

TcpConnectionList TcpConnectionList::allByClientProtocolVersionRange(qint16 minVersion, qint16 maxVersion) const
{
    TcpConnectionList result;
    QSet<const TcpConnection*> placed;
    for (TcpConnection* connection : *this) {
        if (connection == nullptr) {
            logNull();
            continue;
        }
        if (placed.contains(connection)) {
            qCritical() << "Duplicate connection encountered. Ignored.";
            continue;
        }
        const int version = connection->clientProtocolVersion();
        if (minVersion <= version && version <= maxVersion) {
            placed.insert(connection);
            result.append(connection);
        }
    }
    return result;
}

void TcpConnectionList::removeAllByUserSessionId(const QByteArray& userSessionId)
{
    removeIf([&userSessionId](const TcpConnection* connection) {
        if (connection == nullptr) {
            logNull();
            return true;
        }
        return connection->userSessionId() == userSessionId;
    });
}
