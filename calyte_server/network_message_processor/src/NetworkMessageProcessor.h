#pragma once

#include "NetworkMessage.h"
#include "Permission.h"
#include "PermissionOutcome.h"
#include "RequestResult.h"

#include <QByteArray>
#include <QObject>
#include <QtGlobal>

class CalyteServer;
class TcpConnection;

namespace network_message_processor_impl {
class NetworkMessageProcessorImpl;
class RequestHandler;
}  // namespace network_message_processor_impl

// The entry of the request layer: every message a native connection decodes comes to
// onNetworkMessage, which serves it, refuses it or relays it, answering on the same connection.
// Callers without a native connection (the Web API) take handlers and the permission check from
// it and connect each handler's responseCreated themselves before they start it. Main thread only.
// What serves a type: its row in impl/<folder>/<Folder>Rows.h (the columns: impl/RequestRows.h) and
// the handler of that row in impl/<folder>/<Handler>.cpp.
class NetworkMessageProcessor : public QObject
{
    Q_OBJECT

public:
    // The implementation becomes a child of the same parent.
    NetworkMessageProcessor(CalyteServer* server, QObject* parent);

    CalyteServer* server() const;

    // A request that needs no login: user id -1, no session, no connection. Not started.
    network_message_processor_impl::RequestHandler* tryCreateRequestHandler(
        const client_server_protocol::Request& request);
    // A logged-in user's request, without a connection. Not started.
    network_message_processor_impl::RequestHandler* tryCreateRequestHandler(
        const client_server_protocol::Request& request, qint64 userId, const QByteArray& userSessionId);
    // A refusal is logged at warning level.
    Permission checkPermission(const client_server_protocol::NetworkMessage& message, qint64 userId);
    // The same check and its one log line, the refusal told apart by its cause.
    PermissionOutcome checkRequestPermission(const client_server_protocol::NetworkMessage& message, qint64 userId);

    // No response, the text "Unsupported", for any request.
    Q_INVOKABLE RequestResult handleStatelessRequest(const client_server_protocol::Request& request, qint64 userId);

public slots:
    void onNetworkMessage(const client_server_protocol::NetworkMessage& networkMessage, TcpConnection* connection);

private:
    network_message_processor_impl::NetworkMessageProcessorImpl* const m_impl;
};
