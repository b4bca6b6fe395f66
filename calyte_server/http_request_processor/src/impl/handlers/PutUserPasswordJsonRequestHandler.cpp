#include "PutUserPasswordJsonRequestHandler.h"

#include "CalyteHttpRequestContext.h"
#include "JsonResponse.h"
#include "SetUserPasswordRequest.h"
#include "WriteRouteUtil.h"

using namespace client_server_protocol;

namespace http_request_processor_impl {

const RequestHandlerMatcher& PutUserPasswordJsonRequestHandler::matcher() const
{
    static const RequestHandlerMatcher matcher(HttpRequestMethod::Put, QStringLiteral("^/api/v1/users/\\d+/password"));
    return matcher;
}

Request* PutUserPasswordJsonRequestHandler::createCalyteRequest(CalyteHttpRequestContext* context, JsonResponse* error) const
{
    qint64 userId = 0;
    QJsonObject json;
    if (!WriteRouteUtil::pathIdAndJson(context, 3, &userId, &json, error))
        return nullptr;
    return new SetUserPasswordRequest(Request::nextRequestId(), userId, WriteRouteUtil::stringOf(json, "currentPassword"),
                                      WriteRouteUtil::stringOf(json, "newPassword"));
}

void PutUserPasswordJsonRequestHandler::onCalyteResponse(CalyteHttpRequestContext* context, const Response*) const
{
    JsonResponse::noError().setTo(context->response());
}

}  // namespace http_request_processor_impl
