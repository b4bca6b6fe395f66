#include "PutUserAdminRoleJsonRequestHandler.h"

#include "CalyteHttpRequestContext.h"
#include "HttpRequest.h"
#include "JsonResponse.h"
#include "SetUserAdminRoleRequest.h"
#include "Utils.h"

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
    if (!context->request()->requestPathSegmentAsInt64(3, &userId))
        return nullptr;
    const QJsonObject json = Utils::jsonFromHttpRequest(context->request(), error);
    if (!error->isOk())
        return nullptr;
    return new SetUserAdminRoleRequest(Request::nextRequestId(), userId,
                                       json.value(QLatin1String("isAdmin")) == QJsonValue(true));
}

void PutUserAdminRoleJsonRequestHandler::onCalyteResponse(CalyteHttpRequestContext* context, const Response*) const
{
    JsonResponse::noError().setTo(context->response());
}

}  // namespace http_request_processor_impl
