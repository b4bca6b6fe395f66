/*
 * Serves a Web API route through the native protocol. For an HTTP request onHttpRequest starts a
 * routine, which has the handler build the protocol request, starts it through the
 * NativeRequestRoutine base and gives the response back to the handler to write. The handler keeps
 * no state of a request: the arguments and the exchange belong to the routine.
 */
#include "HttpToCalyteProtocolRequestHandler.h"

#include "CalyteHttpRequestContext.h"
#include "HttpRequest.h"
#include "JsonResponse.h"
#include "NativeRequestRoutine.h"

#include <memory>
#include <utility>

using namespace client_server_protocol;

namespace http_request_processor_impl {

namespace {

HttpToCalyteProtocolRequestHandler::RequestObserver& requestObserver()
{
    // Created on first use and returned by reference, so setRequestObserver can swap the stored
    // hook in place.
    static HttpToCalyteProtocolRequestHandler::RequestObserver observer;
    return observer;
}

// The route's one request, answered as the route says; it ends with the exchange.
class RouteRequestRoutine final : public NativeRequestRoutine
{
public:
    RouteRequestRoutine(HttpToCalyteProtocolRequestHandler* handler, CalyteHttpRequestContext* context,
                        const RouteArgs& args)
        : NativeRequestRoutine(context, Lifetime::EndsWithExchange)
        , m_protocolHandler(handler)
        , m_args(args)
    {
        answerExchangeOnError();
    }

    void startAndDeleteLater() override
    {
        CalyteHttpRequestContext* context = exchange();
        JsonResponse error = JsonResponse::noError();
        // The native handler keeps a copy of its own.
        const std::unique_ptr<Request> request(m_protocolHandler->createCalyteRequest(context, m_args, &error));
        if (request == nullptr) {
            // An error still at its initial 200 means the handler returned null without a reason.
            // Sent as it is, it would report success, so it becomes a 500.
            if (error.isOk())
                error = JsonResponse::internalServerError(QStringLiteral("Cannot create Request for ")
                                                          + context->request()->path());
            reportError(error);
            return;
        }
        // An empty std::function tests false, so without a hook the request goes straight on.
        if (const HttpToCalyteProtocolRequestHandler::RequestObserver& observer = requestObserver())
            observer(*request);
        startCalyteRequest(*request);
    }

private:
    void onCalyteResponse(const Response& response) override
    {
        // The answer is written before the routine is reported finished, and nothing of the
        // routine is used after that.
        m_protocolHandler->onCalyteResponse(exchange(), &response);
        reportFinished();
    }

    HttpToCalyteProtocolRequestHandler* const m_protocolHandler;
    // A copy, so the routine does not depend on how long the caller's arguments live.
    const RouteArgs m_args;
};

}  // namespace

HttpToCalyteProtocolRequestHandler::RequestObserver HttpToCalyteProtocolRequestHandler::setRequestObserver(
    RequestObserver observer)
{
    return std::exchange(requestObserver(), std::move(observer));
}

void HttpToCalyteProtocolRequestHandler::onHttpRequest(CalyteHttpRequestContext* context, const RouteArgs& args)
{
    (new RouteRequestRoutine(this, context, args))->startAndDeleteLater();
}

void HttpToCalyteProtocolRequestHandler::onCalyteResponse(CalyteHttpRequestContext* context,
                                                          const Response*) const
{
    // The response is not read; the client gets a body with "httpStatusCode" 200 as its only
    // member.
    JsonResponse::noError().setTo(context->response());
}

}  // namespace http_request_processor_impl
