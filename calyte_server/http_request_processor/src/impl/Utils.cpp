#include "Utils.h"

#include "CalyteHttpRequestContext.h"
#include "HttpRequest.h"
#include "JsonResponse.h"
#include "NetworkMessageProcessor.h"
#include "RequestHandler.h"
#include "UserAuthenticator.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonParseError>

using namespace client_server_protocol;
using network_message_processor_impl::RequestHandler;

namespace http_request_processor_impl {

QJsonObject Utils::jsonFromHttpRequest(const HttpRequest* request, JsonResponse* error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(request->body()->data(), &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        *error = JsonResponse::jsonParseError(parseError);
        return QJsonObject();
    }
    return document.object();
}

CalyteRequester CalyteRequester::of(const CalyteHttpRequestContext* context)
{
    CalyteRequester requester;
    requester.processor = context->networkMessageProcessor();
    requester.userId = context->requesterCalyteUserId();
    requester.userSessionId = context->requesterCalyteUserSessionId();
    requester.address = UserAuthenticator::requesterOf(context->request());
    return requester;
}

RequestHandler* Utils::tryCreateCalyteRequestHandler(CalyteHttpRequestContext* context, const Request* request,
                                                     JsonResponse* refusal)
{
    return tryCreateCalyteRequestHandler(CalyteRequester::of(context), request, refusal);
}

RequestHandler* Utils::tryCreateCalyteRequestHandler(const CalyteRequester& requester, const Request* request,
                                                     JsonResponse* refusal)
{
    const qint64 userId = requester.userId;
    NetworkMessageProcessor* processor = requester.processor;
    RequestHandler* handler = nullptr;
    if (userId == -1) {
        handler = processor->tryCreateRequestHandler(*request);
        // A login's password check is throttled per connection and address.
        if (handler != nullptr)
            handler->setRequesterAddress(requester.address.address, requester.address.connectionKey,
                                         requester.address.connection);
    } else {
        const PermissionOutcome outcome = processor->checkRequestPermission(*request, userId);
        switch (outcome.kind()) {
        case PermissionOutcome::Kind::Permitted:
            break;
        case PermissionOutcome::Kind::Forbidden:
            *refusal = JsonResponse::forbidden(outcome.reason());
            return nullptr;
        case PermissionOutcome::Kind::NotFound:
            *refusal = JsonResponse::notFound(outcome.reason());
            return nullptr;
        case PermissionOutcome::Kind::Fault:
            *refusal = JsonResponse::internalServerError(outcome.reason());
            return nullptr;
        }
        handler = processor->tryCreateRequestHandler(*request, userId, requester.userSessionId);
    }
    if (handler == nullptr) {
        qCritical().noquote() << "Cannot create RequestHandler for" << request->type().name();
        *refusal = JsonResponse::internalServerError(QStringLiteral("Cannot create RequestHandler for ")
                                                     + request->type().name());
    }
    return handler;
}

}  // namespace http_request_processor_impl
