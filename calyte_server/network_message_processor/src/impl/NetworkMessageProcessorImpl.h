#pragma once

#include "DispatchOutcome.h"
#include "NetworkMessage.h"
#include "Permission.h"
#include "RequestResult.h"
#include "Requester.h"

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
// from its requester (a connection's bound session id and the session pool, or what a Web API
// exchange authenticated) and the engine at that moment, along the one row of its type
// (RequestRows.h): served before a login, else needs the login, passes the row's rule, and goes
// to the row's handler or relay.
class NetworkMessageProcessorImpl : public QObject
{
    Q_OBJECT

public:
    NetworkMessageProcessorImpl(CalyteServer* server, QObject* parent);

    CalyteServer* server() const { return m_server; }

    DispatchOutcome dispatch(const client_server_protocol::NetworkMessage& message, const Requester& requester);
    RequestHandler* tryCreateRequestHandler(const client_server_protocol::Request& request);
    RequestHandler* tryCreateRequestHandler(const client_server_protocol::Request& request, qint64 userId,
                                            const QByteArray& userSessionId);
    Q_INVOKABLE RequestResult handleStatelessRequest(const client_server_protocol::Request& request, qint64 userId);

public slots:
    void onNetworkMessage(const client_server_protocol::NetworkMessage& networkMessage, TcpConnection* connection);

private:
    // The handler of the row for the requester when the row serves the table asked for.
    RequestHandler* tryCreateRequestHandler(const RequestRow& row, bool needsLogin,
                                            const client_server_protocol::Request& request, qint64 userId,
                                            const QByteArray& userSessionId, const Requester& requester) const;
    // The row's rule, for a Web API caller with its checks of what a request names.
    Permission checkPermission(const client_server_protocol::NetworkMessage& message, qint64 userId,
                               const RequestRow& row, Requester::Kind kind);
    // The permission as it was, its denial logged at warning level.
    Permission logged(const client_server_protocol::NetworkMessage& message, qint64 userId,
                      const Permission& permission) const;
    // The dispatch's outcome answered on the connection.
    void processNetworkMessage(const client_server_protocol::NetworkMessage& message, TcpConnection* connection);
    void start(RequestHandler* handler, TcpConnection* connection);

    CalyteServer* const m_server;
    NetworkMessageStatistician* const m_statistician;
};

}  // namespace network_message_processor_impl
