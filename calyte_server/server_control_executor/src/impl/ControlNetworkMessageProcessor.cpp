/*
 * Routes each decoded message to the static handler for its type. It subscribes to the executor's
 * signal at construction and passes the executor along, so that a handler can reply or reach the
 * engine.
 */
#include "ControlNetworkMessageProcessor.h"

#include "CalyteServerControlExecutorImpl.h"
#include "ControlMessageHandlers.h"
#include "calyte_server_control_protocol/CreateOrUpdateAdminAccountCommand.h"
#include "calyte_server_control_protocol/PingResponse.h"
#include "calyte_server_control_protocol/ServerErrorEvent.h"
#include "calyte_server_control_protocol/ServerInitialInfoRequest.h"

#include <QDebug>

namespace calyte_server_control_executor_impl {

using namespace calyte_server_control_protocol;

NetworkMessageProcessor::NetworkMessageProcessor(CalyteServerControlExecutorImpl* executor)
    : QObject(executor)
    , m_executor(executor)
{
    // Executor and processor live in one thread, so this is a direct call and the message
    // reference stays valid until the handler returns.
    connect(executor, &CalyteServerControlExecutorImpl::incomingMessage, this,
            &NetworkMessageProcessor::onNetworkMessage);
}

void NetworkMessageProcessor::onNetworkMessage(const NetworkMessage& message)
{
    // The casts are not checked at run time: each case must name the very class that its type
    // value stands for. A new message type needs a handler and a case here.
    switch (message.type().value()) {
    case NetworkMessageType::ServerErrorEvent:
        ServerErrorEventHandler::handle(static_cast<const ServerErrorEvent&>(message), m_executor);
        break;
    case NetworkMessageType::PingResponse:
        PingResponseHandler::handle(static_cast<const PingResponse&>(message), m_executor);
        break;
    case NetworkMessageType::ServerInitialInfoRequest:
        ServerInitialInfoRequestHandler::handle(static_cast<const ServerInitialInfoRequest&>(message), m_executor);
        break;
    case NetworkMessageType::CreateOrUpdateAdminAccountCommand:
        CreateOrUpdateAdminAccountCommandHandler::handle(static_cast<const CreateOrUpdateAdminAccountCommand&>(message),
                                                         m_executor);
        break;
    // An unexpected type is logged by number and dropped; the connection is left alone.
    default:
        qCritical().noquote() << "Unexpected NetworkMessageType:" << int(message.type().value());
        break;
    }
}

}  // namespace calyte_server_control_executor_impl
