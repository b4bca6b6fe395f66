#include "PutUserAdminRoleJsonRequestHandler.h"

#include "CalyteHttpRequestContext.h"
#include "JsonResponse.h"
#include "SetUserAdminRoleRequest.h"
#include "WriteRouteUtil.h"

using namespace client_server_protocol;

namespace http_request_processor_impl {

const RequestHandlerMatcher& PutUserAdminRoleJsonRequestHandler::matcher() const
{
    static const RequestHandlerMatcher matcher(HttpRequestMethod::Put, QStringLiteral("^/api/v1/users/\\d+/admin-role"));
    return matcher;
}

Request* PutUserAdminRoleJsonRequestHandler::createCalyteRequest(CalyteHttpRequestContext* context, JsonResponse* error) const
{
    qint64 userId = 0;
    QJsonObject json;
    if (!WriteRouteUtil::pathIdAndJson(context, 3, &userId, &json, error))
        return nullptr;
    return new SetUserAdminRoleRequest(Request::nextRequestId(), userId,
                                       json.value(QLatin1String("isAdmin")) == QJsonValue(true));
}

void PutUserAdminRoleJsonRequestHandler::onCalyteResponse(CalyteHttpRequestContext* context, const Response*) const
{
    JsonResponse::noError().setTo(context->response());
}

}  // namespace http_request_processor_impl
