/*
 * Runs one HTTP request as a native protocol request. startAndDeleteLater builds the request,
 * finds its native handler and starts it; after that either the handler's response or its
 * destruction produces the HTTP answer. Both ways share m_isAnswered, so the first to arrive
 * answers and the other does nothing. Whichever way it ends, the routine schedules its own
 * deletion.
 */
#include "HttpToCalyteProtocolRequestRoutine.h"

#include "CalyteHttpRequestContext.h"
#include "HttpRequest.h"
#include "HttpToCalyteProtocolRequestHandler.h"
#include "JsonResponse.h"
#include "RequestHandler.h"
#include "Utils.h"

#include <memory>
#include <utility>

using namespace client_server_protocol;
using network_message_processor_impl::RequestHandler;

namespace http_request_processor_impl {

namespace {

HttpToCalyteProtocolRequestRoutine::RequestObserver& requestObserver()
{
    static HttpToCalyteProtocolRequestRoutine::RequestObserver observer;
    return observer;
}

}  // namespace

HttpToCalyteProtocolRequestRoutine::RequestObserver HttpToCalyteProtocolRequestRoutine::setRequestObserver(
    RequestObserver observer)
{
    // Returns the earlier hook, so a test can put it back when it is done.
    return std::exchange(requestObserver(), std::move(observer));
}

HttpToCalyteProtocolRequestRoutine::HttpToCalyteProtocolRequestRoutine(HttpToCalyteProtocolRequestHandler* handler,
                                                                       CalyteHttpRequestContext* context,
                                                                       const RouteArgs& args)
    : HttpRequestRoutine(handler, context)
    , m_protocolHandler(handler)
    , m_args(args)
{
}

void HttpToCalyteProtocolRequestRoutine::startAndDeleteLater()
{
    JsonResponse error = JsonResponse::noError();
    // The native handler keeps a copy of its own.
    const std::unique_ptr<Request> request(m_protocolHandler->createCalyteRequest(m_context, m_args, &error));
    if (request == nullptr) {
        // Deletion waits for the event loop, so the members used below are still valid.
        deleteLater();
        // Null with the error still at 200 means no reason was given; it is turned into a 500 so
        // that the failure is not sent as a success.
        if (error.isOk())
            error = JsonResponse::internalServerError(QStringLiteral("Cannot create Request for ")
                                                      + m_context->request()->path());
        error.setTo(m_context->response());
        return;
    }
    if (const RequestObserver& observer = requestObserver())
        observer(*request);
    // Kept as a member because the request is freed when this function returns, while the name may
    // be needed later for the "No response for" text.
    m_requestTypeName = request->type().name();
    JsonResponse refusal = JsonResponse::noError();
    RequestHandler* handler = Utils::tryCreateCalyteRequestHandler(m_context, request.get(), &refusal);
    if (handler == nullptr) {
        refusal.setTo(m_context->response());
        deleteLater();
        return;
    }
    // Both signals are connected before the start, so a handler that answers or goes away at once
    // is still noticed.
    connect(handler, &RequestHandler::responseCreated, this, &HttpToCalyteProtocolRequestRoutine::onCalyteResponseReady);
    connect(handler, &QObject::destroyed, this, &HttpToCalyteProtocolRequestRoutine::onCalyteRequestHandlerDestroyed);
    handler->startAndDeleteLater();
}

void HttpToCalyteProtocolRequestRoutine::onCalyteResponseReady(Response* response)
{
    // Ownership is taken before the check, so a second response is freed too, although it is not
    // sent.
    const std::unique_ptr<Response> owned(response);
    if (m_isAnswered)
        return;
    // Set before answering, so that the handler's later destruction does not add a 500 to a
    // request already served.
    m_isAnswered = true;
    if (response->error().hasError())
        JsonResponse::calyteResponseError(response->error()).setTo(m_context->response());
    else
        m_protocolHandler->onCalyteResponse(m_context, response);
    deleteLater();
}

// A handler that goes without its answer would leave the exchange open until the peer gives up.
void HttpToCalyteProtocolRequestRoutine::onCalyteRequestHandlerDestroyed()
{
    // The normal end of a handler that has answered also comes through here and needs nothing
    // more.
    if (m_isAnswered)
        return;
    m_isAnswered = true;
    JsonResponse::internalServerError(QStringLiteral("No response for ") + m_requestTypeName)
        .setTo(m_context->response());
    deleteLater();
}

}  // namespace http_request_processor_impl
