/*
 * Turns the user id of the path and the number "status" of the JSON body into a
 * SetUserStatusRequest, refusing numbers outside the range from Active to DeletionInProgress.
 */
#include "PutUserStatusJsonRequestHandler.h"

#include "CalyteHttpRequestContext.h"
#include "JsonResponse.h"
#include "SetUserStatusRequest.h"
#include "WriteRouteUtil.h"

using namespace client_server_protocol;

namespace http_request_processor_impl {

Request* PutUserStatusJsonRequestHandler::createRequest(CalyteHttpRequestContext* context, const Path& path,
                                                        JsonResponse* error) const
{
    const qint64 userId = path.id<RouteId::UserId>();
    QJsonObject json;
    if (!WriteRouteUtil::jsonOf(context, &json, error))
        return nullptr;
    const qint64 status = WriteRouteUtil::integerOf(json, "status");
    // The range is tested on the 64-bit value, before the cast to int. Cast first, 4294967297
    // would shrink to 1 and pass as Suspended.
    if (status < UserStatus::Active || status > UserStatus::DeletionInProgress) {
        *error = JsonResponse::badRequest(QStringLiteral("Invalid 'userStatus' parameter"));
        return nullptr;
    }
    return new SetUserStatusRequest(Request::nextRequestId(), userId, UserStatus::fromInt(static_cast<int>(status)));
}

}  // namespace http_request_processor_impl
