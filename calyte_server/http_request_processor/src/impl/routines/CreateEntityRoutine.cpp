/*
 * Carries one native request from its creation to a single outcome signal. startCalyteRequest
 * hooks up a handler, whose answer arrives in onResponseCreated and whose end in
 * onHandlerDestroyed; m_isAwaitingResponse lets only the first of the two act. A response without
 * an error goes to onCalyteResponse, and m_isReported keeps a second report silent.
 */
#include "CreateEntityRoutine.h"

#include "CalyteHttpRequestContext.h"
#include "CalyteServer.h"
#include "JsonResponse.h"
#include "RequestHandler.h"
#include "Utils.h"

#include <memory>

using namespace client_server_protocol;
using network_message_processor_impl::RequestHandler;

namespace http_request_processor_impl {

CreateEntityRoutine::CreateEntityRoutine(HttpRequestHandler* handler, CalyteHttpRequestContext* context)
    : QObject(context->calyteServer())
    , m_handler(handler)
    , m_server(context->calyteServer())
    , m_requester(CalyteRequester::of(context))
    , m_exchange(context)
{
}

// The parent is the server here too, not the owner, so deleting the owner does not delete its
// step.
CreateEntityRoutine::CreateEntityRoutine(const CreateEntityRoutine* owner)
    : QObject(owner->m_server)
    , m_handler(owner->m_handler)
    , m_server(owner->m_server)
    , m_requester(owner->m_requester)
    , m_exchange(owner->m_exchange)
{
}

// To be called before the start: a routine refused during its start reports at once, and a signal
// sent before these connections is lost.
void CreateEntityRoutine::answerExchangeWhenDone()
{
    CalyteHttpRequestContext* context = m_exchange;
    if (context == nullptr)
        return;
    // Connections to the exchange, which end with it.
    connect(this, &CreateEntityRoutine::errorOccured, context,
            [context](const JsonResponse& response) { response.setTo(context->response()); });
    connect(this, &CreateEntityRoutine::finished, context,
            [context] { JsonResponse::noError().setTo(context->response()); });
}

bool CreateEntityRoutine::startCalyteRequest(const Request& request)
{
    m_requestTypeName = request.type().name();
    JsonResponse refusal = JsonResponse::noError();
    RequestHandler* handler = Utils::tryCreateCalyteRequestHandler(m_requester, &request, &refusal);
    if (handler == nullptr) {
        reportError(refusal);
        return false;
    }
    // Set before the start, as are both connections, so that a handler answering from within it is
    // heard.
    m_isAwaitingResponse = true;
    connect(handler, &RequestHandler::responseCreated, this, &CreateEntityRoutine::onResponseCreated);
    connect(handler, &QObject::destroyed, this, &CreateEntityRoutine::onHandlerDestroyed);
    handler->startAndDeleteLater();
    return true;
}

void CreateEntityRoutine::onResponseCreated(Response* response)
{
    // Takes ownership, so a response that is no longer awaited is freed as well.
    const std::unique_ptr<Response> owned(response);
    if (!m_isAwaitingResponse)
        return;
    m_isAwaitingResponse = false;
    if (response->error().hasError())
        reportError(JsonResponse::calyteResponseError(response->error()));
    else
        onCalyteResponse(*response);
}

// A handler that goes without its answer would leave the exchange open until the peer gives up.
void CreateEntityRoutine::onHandlerDestroyed()
{
    if (!m_isAwaitingResponse)
        return;
    m_isAwaitingResponse = false;
    reportError(JsonResponse::internalServerError(QStringLiteral("No response for ") + m_requestTypeName));
}

void CreateEntityRoutine::reportError(const JsonResponse& response)
{
    if (m_isReported)
        return;
    m_isReported = true;
    // The deletion waits for the event loop, so this object still exists while the slots run.
    deleteLater();
    emit errorOccured(response);
}

void CreateEntityRoutine::reportFinished()
{
    if (m_isReported)
        return;
    m_isReported = true;
    deleteLater();
    emit finished();
}

}  // namespace http_request_processor_impl
