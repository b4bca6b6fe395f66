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

RequestHandler* Utils::tryCreateCalyteRequestHandler(CalyteHttpRequestContext* context, const Request* request)
{
    const qint64 userId = context->requesterCalyteUserId();
    NetworkMessageProcessor* processor = context->networkMessageProcessor();
    if (userId == -1) {
        RequestHandler* handler = processor->tryCreateRequestHandler(*request);
        // A login's password check is throttled per connection and address.
        if (handler != nullptr) {
            const UserAuthenticator::Requester requester = UserAuthenticator::requesterOf(context->request());
            handler->setRequesterAddress(requester.address, requester.connectionKey);
        }
        return handler;
    }

    const Permission permission = processor->checkPermission(*request, userId);
    if (permission.isDenied()) {
        qCritical().noquote() << "Permission denied for" << request->type().name() << ";" << permission.displayText();
        return nullptr;
    }
    RequestHandler* handler = processor->tryCreateRequestHandler(*request, userId, context->requesterCalyteUserSessionId());
    if (handler == nullptr)
        qCritical().noquote() << "Cannot create RequestHandler for" << request->type().name();
    return handler;
}

}  // namespace http_request_processor_impl
