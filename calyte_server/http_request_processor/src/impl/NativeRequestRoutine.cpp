/*
 * Carries one native request from dispatch to a single reported outcome. startCalyteRequest
 * connects the handler's two signals; its response comes in through onResponseCreated, while its
 * destruction comes in through onHandlerDestroyed. One flag tells whether an answer is still
 * awaited, so whichever signal comes first settles the request. A second flag is shared by
 * reportError and reportFinished, so the first report wins. The answerExchange methods only
 * connect signals, so they must be called before anything can be reported.
 */
#include "NativeRequestRoutine.h"

#include "CalyteHttpRequestContext.h"
#include "CalyteServer.h"
#include "DispatchOutcome.h"
#include "JsonResponse.h"
#include "NetworkMessageProcessor.h"
#include "RequestHandler.h"

#include <QDebug>
#include <memory>

using namespace client_server_protocol;
using network_message_processor_impl::RequestHandler;

namespace http_request_processor_impl {

namespace {

// The answer to a request the dispatch gave no handler: the refusal by its cause, else 500.
JsonResponse refusalOf(const DispatchOutcome& outcome, const Request& request)
{
    if (outcome.kind() == DispatchOutcome::Kind::Refused) {
        const PermissionOutcome refusal = outcome.refusal();
        // Each case returns, so the code after the outer if serves only outcomes other than
        // Refused.
        switch (refusal.kind()) {
        case PermissionOutcome::Kind::Forbidden:
            return JsonResponse::forbidden(refusal.reason());
        case PermissionOutcome::Kind::NotFound:
            return JsonResponse::notFound(refusal.reason());
        case PermissionOutcome::Kind::Permitted:
        case PermissionOutcome::Kind::Fault:
            return JsonResponse::internalServerError(refusal.reason());
        }
    }
    // It needs a login the caller has not, or nothing serves it.
    qCritical().noquote() << "Cannot create RequestHandler for" << request.type().name();
    return JsonResponse::internalServerError(QStringLiteral("Cannot create RequestHandler for ")
                                             + request.type().name());
}

}  // namespace

// The parent decides who destroys the routine: the exchange takes it along when it goes, the
// server keeps it running.
NativeRequestRoutine::NativeRequestRoutine(CalyteHttpRequestContext* context, Lifetime lifetime)
    : QObject(lifetime == Lifetime::EndsWithExchange ? static_cast<QObject*>(context)
                                                     : static_cast<QObject*>(context->calyteServer()))
    , m_server(context->calyteServer())
    , m_processor(context->networkMessageProcessor())
    , m_requester(context->requester())
    , m_exchange(context)
{
}

// The step becomes a sibling of its owner, not a child, so the owner's deletion does not delete
// it.
NativeRequestRoutine::NativeRequestRoutine(const NativeRequestRoutine* owner)
    : QObject(owner->parent())
    , m_server(owner->m_server)
    , m_processor(owner->m_processor)
    , m_requester(owner->m_requester)
    , m_exchange(owner->m_exchange)
{
}

CalyteHttpRequestContext* NativeRequestRoutine::exchange() const
{
    return m_exchange;
}

void NativeRequestRoutine::answerExchangeWhenDone()
{
    answerExchangeOnError();
    if (CalyteHttpRequestContext* context = m_exchange)
        connect(this, &NativeRequestRoutine::finished, context,
                [context] { JsonResponse::noError().setTo(context->response()); });
}

void NativeRequestRoutine::answerExchangeOnError()
{
    // m_exchange is null when the client has gone before this call, and then nobody is left to
    // answer.
    CalyteHttpRequestContext* context = m_exchange;
    if (context == nullptr)
        return;
    // Connections to the exchange, which end with it.
    connect(this, &NativeRequestRoutine::errorOccured, context,
            [context](const JsonResponse& response) { response.setTo(context->response()); });
}

bool NativeRequestRoutine::startCalyteRequest(const Request& request)
{
    // Kept for onHandlerDestroyed, which has no request at hand to name.
    m_requestTypeName = request.type().name();
    const DispatchOutcome outcome = m_processor->dispatch(request, m_requester);
    if (outcome.kind() != DispatchOutcome::Kind::Handler) {
        reportError(refusalOf(outcome, request));
        return false;
    }
    RequestHandler* handler = outcome.handler();
    // Set before the handler starts, since an answer given inside startAndDeleteLater would
    // otherwise be dropped as unawaited.
    m_isAwaitingResponse = true;
    connect(handler, &RequestHandler::responseCreated, this, &NativeRequestRoutine::onResponseCreated);
    connect(handler, &QObject::destroyed, this, &NativeRequestRoutine::onHandlerDestroyed);
    handler->startAndDeleteLater();
    return true;
}

void NativeRequestRoutine::onResponseCreated(Response* response)
{
    // Takes ownership before the early return, so that an unawaited response is freed too.
    const std::unique_ptr<Response> owned(response);
    if (!m_isAwaitingResponse)
        return;
    // Cleared first, so that the handler's destruction after its answer is not reported as a
    // missing response.
    m_isAwaitingResponse = false;
    if (response->error().hasError())
        reportError(JsonResponse::calyteResponseError(response->error()));
    else
        onCalyteResponse(*response);
}

// A handler that goes without its answer would leave the exchange open until the peer gives up.
void NativeRequestRoutine::onHandlerDestroyed()
{
    if (!m_isAwaitingResponse)
        return;
    m_isAwaitingResponse = false;
    reportError(JsonResponse::internalServerError(QStringLiteral("No response for ") + m_requestTypeName));
}

void NativeRequestRoutine::reportError(const JsonResponse& response)
{
    if (m_isReported)
        return;
    // Latched before the emit: a slot that leads to another report finds it set and returns.
    m_isReported = true;
    // Deletion waits for the event loop, so the object outlives this call to deleteLater; asking
    // before the emit leaves no member to touch after the slots have run.
    deleteLater();
    emit errorOccured(response);
}

void NativeRequestRoutine::reportFinished()
{
    if (m_isReported)
        return;
    m_isReported = true;
    deleteLater();
    emit finished();
}

}  // namespace http_request_processor_impl
