#pragma once

#include "DispatchOutcome.h"
#include "NetworkMessage.h"
#include "RequestResult.h"
#include "Requester.h"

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
// Both it and callers without a native connection (the Web API) go through dispatch, the one
// order of the steps; such a caller answers the outcome itself. Main thread only.
// What serves a type: its row in impl/<folder>/<Folder>Rows.h (the columns: impl/RequestRows.h) and
// the handler of that row in impl/<folder>/<Handler>.cpp.
class NetworkMessageProcessor : public QObject
{
    Q_OBJECT

public:
    // The implementation becomes a child of the same parent.
    NetworkMessageProcessor(CalyteServer* server, QObject* parent);

    CalyteServer* server() const;

    // The message from the requester, along the one row of its type: a request served before any
    // login goes to its handler at once, also for a logged-in requester; anything else needs the
    // requester's login, then the row's rule (its refusal logged at warning level), then goes to
    // the row's handler or, on a native connection, its relay. A Web API caller's request is held
    // also to the entities it names existing where a native one's is not (see PermissionChecker),
    // and its session is not touched here: its exchange did that when it authenticated it.
    DispatchOutcome dispatch(const client_server_protocol::NetworkMessage& message, const Requester& requester);

    // The row's handler alone, none of dispatch's steps: for a caller that stands for them
    // itself, as a test of one handler does. Not started. A request that needs no login: user
    // id -1, no session, no connection.
    network_message_processor_impl::RequestHandler* tryCreateRequestHandler(
        const client_server_protocol::Request& request);
    // A logged-in user's request, without a connection.
    network_message_processor_impl::RequestHandler* tryCreateRequestHandler(
        const client_server_protocol::Request& request, qint64 userId, const QByteArray& userSessionId);

    // No response, the text "Unsupported", for any request.
    Q_INVOKABLE RequestResult handleStatelessRequest(const client_server_protocol::Request& request, qint64 userId);

public slots:
    void onNetworkMessage(const client_server_protocol::NetworkMessage& networkMessage, TcpConnection* connection);

private:
    network_message_processor_impl::NetworkMessageProcessorImpl* const m_impl;
};
