#include "PutUserPasswordJsonRequestHandler.h"

#include "CalyteHttpRequestContext.h"
#include "JsonResponse.h"
#include "SetUserPasswordRequest.h"
#include "WriteRouteUtil.h"

using namespace client_server_protocol;

namespace http_request_processor_impl {

Request* PutUserPasswordJsonRequestHandler::createCalyteRequest(CalyteHttpRequestContext* context,
                                                                const RouteArgs& args, JsonResponse* error) const
{
    const qint64 userId = args.id("userId");
    QJsonObject json;
    if (!WriteRouteUtil::jsonOf(context, &json, error))
        return nullptr;
    return new SetUserPasswordRequest(Request::nextRequestId(), userId, WriteRouteUtil::stringOf(json, "currentPassword"),
                                      WriteRouteUtil::stringOf(json, "newPassword"));
}

}  // namespace http_request_processor_impl
