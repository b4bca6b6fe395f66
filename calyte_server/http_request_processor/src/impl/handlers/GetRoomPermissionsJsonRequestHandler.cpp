#include "GetRoomPermissionsJsonRequestHandler.h"

#include "CalyteHttpRequestContext.h"
#include "CalyteServer.h"
#include "HttpRequest.h"
#include "JsonConverter.h"
#include "JsonResponse.h"
#include "PermissionUtil.h"

namespace http_request_processor_impl {

const RequestHandlerMatcher& GetRoomPermissionsJsonRequestHandler::matcher() const
{
    static const RequestHandlerMatcher matcher(HttpRequestMethod::Get, QStringLiteral("^/api/v1/room-permissions/\\d+$"));
    return matcher;
}

// Neither the room nor the membership is checked: the effective rights of a non-member say so.
void GetRoomPermissionsJsonRequestHandler::onHttpRequest(CalyteHttpRequestContext* context)
{
    qint64 roomId = 0;
    if (!context->request()->requestPathSegmentAsInt64(3, &roomId)) {
        JsonResponse::badRequest(QStringLiteral("Cannot parse roomId")).setTo(context->response());
        return;
    }
    const RoomPermissions permissions = PermissionUtil::finalPersonalRoomPermissions(
        context->requesterCalyteUserId(), roomId, context->calyteServer()->engine());
    JsonResponse(QJsonObject{{QStringLiteral("roomPermissions"),
                              QJsonObject{{QStringLiteral("roomId"), roomId},
                                          {QStringLiteral("permissions"), JsonConverter::toJson(permissions)}}}})
        .setTo(context->response());
}

}  // namespace http_request_processor_impl
