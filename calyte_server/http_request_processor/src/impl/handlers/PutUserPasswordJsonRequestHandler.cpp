#include "PutUserPasswordJsonRequestHandler.h"

#include "CalyteHttpRequestContext.h"
#include "HttpRequest.h"
#include "JsonResponse.h"
#include "SetUserPasswordRequest.h"
#include "Utils.h"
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
    if (!context->request()->requestPathSegmentAsInt64(3, &userId))
        return nullptr;
    const QJsonObject json = Utils::jsonFromHttpRequest(context->request(), error);
    if (!error->isOk())
        return nullptr;
    return new SetUserPasswordRequest(Request::nextRequestId(), userId, WriteRouteUtil::stringOf(json, "currentPassword"),
                                      WriteRouteUtil::stringOf(json, "newPassword"));
}

void PutUserPasswordJsonRequestHandler::onCalyteResponse(CalyteHttpRequestContext* context, const Response*) const
{
    JsonResponse::noError().setTo(context->response());
}

}  // namespace http_request_processor_impl
