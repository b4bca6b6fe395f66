#include "PutUserStatusJsonRequestHandler.h"

#include "CalyteHttpRequestContext.h"
#include "JsonResponse.h"
#include "SetUserStatusRequest.h"
#include "WriteRouteUtil.h"

using namespace client_server_protocol;

namespace http_request_processor_impl {

const RequestHandlerMatcher& PutUserStatusJsonRequestHandler::matcher() const
{
    static const RequestHandlerMatcher matcher(HttpRequestMethod::Put, QStringLiteral("^/api/v1/users/\\d+/status"));
    return matcher;
}

Request* PutUserStatusJsonRequestHandler::createCalyteRequest(CalyteHttpRequestContext* context, JsonResponse* error) const
{
    qint64 userId = 0;
    QJsonObject json;
    if (!WriteRouteUtil::pathIdAndJson(context, 3, &userId, &json, error))
        return nullptr;
    const qint64 status = WriteRouteUtil::integerOf(json, "status");
    if (status < UserStatus::Active || status > UserStatus::DeletionInProgress) {
        *error = JsonResponse::badRequest(QStringLiteral("Invalid 'userStatus' parameter"));
        return nullptr;
    }
    return new SetUserStatusRequest(Request::nextRequestId(), userId, UserStatus::fromInt(static_cast<int>(status)));
}

void PutUserStatusJsonRequestHandler::onCalyteResponse(CalyteHttpRequestContext* context, const Response*) const
{
    JsonResponse::noError().setTo(context->response());
}

}  // namespace http_request_processor_impl
