#include "PutUserProfileFieldsJsonRequestHandler.h"

#include "CalyteHttpRequestContext.h"
#include "JsonConverter.h"
#include "JsonResponse.h"
#include "SetUserProfileFieldsRequest.h"
#include "WriteRouteUtil.h"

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
    QJsonObject json;
    if (!WriteRouteUtil::pathIdAndJson(context, 3, &userId, &json, error))
        return nullptr;
    return new SetUserProfileFieldsRequest(Request::nextRequestId(), userId,
                                           JsonConverter::createUserPropertiesFrom(json));
}

void PutUserProfileFieldsJsonRequestHandler::onCalyteResponse(CalyteHttpRequestContext* context, const Response*) const
{
    JsonResponse::noError().setTo(context->response());
}

}  // namespace http_request_processor_impl
