/*
 * Passes the calls of the public class straight to its implementation object, so that callers
 * depend on neither the dispatch rules nor the handlers. No state is kept here besides the pointer
 * to that object, and results come back unchanged.
 */
#include "NetworkMessageProcessor.h"

#include "NetworkMessageProcessorImpl.h"

using namespace client_server_protocol;
using network_message_processor_impl::NetworkMessageProcessorImpl;
using network_message_processor_impl::RequestHandler;

NetworkMessageProcessor::NetworkMessageProcessor(CalyteServer* server, QObject* parent)
    : QObject(parent)
    , m_impl(new NetworkMessageProcessorImpl(server, parent))
{
    // Makes the type known to Qt's meta-object system at run time, which a queued connection needs
    // in order to copy a RequestResult argument into its event.
    qRegisterMetaType<RequestResult>();
}

CalyteServer* NetworkMessageProcessor::server() const
{
    return m_impl->server();
}

DispatchOutcome NetworkMessageProcessor::dispatch(const NetworkMessage& message, const Requester& requester)
{
    return m_impl->dispatch(message, requester);
}

RequestHandler* NetworkMessageProcessor::tryCreateRequestHandler(const Request& request)
{
    return m_impl->tryCreateRequestHandler(request);
}

RequestHandler* NetworkMessageProcessor::tryCreateRequestHandler(const Request& request, qint64 userId,
                                                                 const QByteArray& userSessionId)
{
    return m_impl->tryCreateRequestHandler(request, userId, userSessionId);
}


RequestResult NetworkMessageProcessor::handleStatelessRequest(const Request& request, qint64 userId)
{
    return m_impl->handleStatelessRequest(request, userId);
}

void NetworkMessageProcessor::onNetworkMessage(const NetworkMessage& networkMessage, TcpConnection* connection)
{
    m_impl->onNetworkMessage(networkMessage, connection);
}
