#include "PutUserProfileFieldsJsonRequestHandler.h"

#include "CalyteHttpRequestContext.h"
#include "HttpRequest.h"
#include "JsonConverter.h"
#include "JsonResponse.h"
#include "SetUserProfileFieldsRequest.h"
#include "Utils.h"

using namespace client_server_protocol;

namespace http_request_processor_impl {

const RequestHandlerMatcher& PutUserProfileFieldsJsonRequestHandler::matcher() const
{
    static const RequestHandlerMatcher matcher(HttpRequestMethod::Put, QStringLiteral("^/api/v1/users/\\d+/profile-fields"));
    return matcher;
}

Request* PutUserProfileFieldsJsonRequestHandler::createCalyteRequest(CalyteHttpRequestContext* context, JsonResponse* error) const
{
    qint64 userId = 0;
    if (!context->request()->requestPathSegmentAsInt64(3, &userId))
        return nullptr;
    const QJsonObject json = Utils::jsonFromHttpRequest(context->request(), error);
    if (!error->isOk())
        return nullptr;
    return new SetUserProfileFieldsRequest(Request::nextRequestId(), userId,
                                           JsonConverter::createUserPropertiesFrom(json));
}

void PutUserProfileFieldsJsonRequestHandler::onCalyteResponse(CalyteHttpRequestContext* context, const Response*) const
{
    JsonResponse::noError().setTo(context->response());
}

}  // namespace http_request_processor_impl
