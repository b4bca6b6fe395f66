#pragma once

#include "NetworkMessage.h"
#include "Permission.h"
#include "PermissionOutcome.h"
#include "RequestResult.h"

#include <QByteArray>
#include <QObject>
#include <QtGlobal>

class CalyteServer;
class NetworkMessageStatistician;
class TcpConnection;

namespace network_message_processor_impl {

class RequestHandler;
struct RequestRow;

// The dispatch behind NetworkMessageProcessor. Keeps nothing between messages: each is decided
// from its connection's bound session id, the session pool and the engine at that moment, along
// the one row of its type (RequestRows.h): served before a login, else needs the session, passes
// the row's rule, and goes to the row's handler or relay.
class NetworkMessageProcessorImpl : public QObject
{
    Q_OBJECT

public:
    NetworkMessageProcessorImpl(CalyteServer* server, QObject* parent);

    CalyteServer* server() const { return m_server; }

    RequestHandler* tryCreateRequestHandler(const client_server_protocol::Request& request);
    RequestHandler* tryCreateRequestHandler(const client_server_protocol::Request& request, qint64 userId,
                                            const QByteArray& userSessionId);
    Permission checkPermission(const client_server_protocol::NetworkMessage& message, qint64 userId);
    PermissionOutcome checkRequestPermission(const client_server_protocol::NetworkMessage& message, qint64 userId);
    Q_INVOKABLE RequestResult handleStatelessRequest(const client_server_protocol::Request& request, qint64 userId);

public slots:
    void onNetworkMessage(const client_server_protocol::NetworkMessage& networkMessage, TcpConnection* connection);

private:
    Permission checkPermission(const client_server_protocol::NetworkMessage& message, qint64 userId,
                               const RequestRow& row);
    // The permission as it was, its denial logged at warning level.
    Permission logged(const client_server_protocol::NetworkMessage& message, qint64 userId,
                      const Permission& permission) const;
    void processNetworkMessage(const client_server_protocol::NetworkMessage& message, TcpConnection* connection);
    void start(RequestHandler* handler, TcpConnection* connection);

    CalyteServer* const m_server;
    NetworkMessageStatistician* const m_statistician;
};

}  // namespace network_message_processor_impl
