/*
 * Answers directly from the engine, with no native request in between: the requester's id and the
 * room id of the path go into PermissionUtil, and the result is sent as JSON within the same call.
 */
#include "GetRoomPermissionsJsonRequestHandler.h"

#include "CalyteHttpRequestContext.h"
#include "CalyteServer.h"
#include "HttpRequest.h"
#include "JsonConverter.h"
#include "JsonResponse.h"
#include "PermissionUtil.h"

namespace http_request_processor_impl {

// Neither the room nor the membership is checked: the effective rights of a non-member say so.
void GetRoomPermissionsJsonRequestHandler::onRequest(CalyteHttpRequestContext* context, const Path& path)
{
    const qint64 roomId = path.id<RouteId::RoomId>();
    const RoomPermissions permissions = PermissionUtil::finalPersonalRoomPermissions(
        context->requesterCalyteUserId(), roomId, context->calyteServer()->engine());
    // The roomId in the answer is the one from the path, echoed back whether or not such a room
    // exists.
    JsonResponse(QJsonObject{{QStringLiteral("roomPermissions"),
                              QJsonObject{{QStringLiteral("roomId"), roomId},
                                          {QStringLiteral("permissions"), JsonConverter::toJson(permissions)}}}})
        .setTo(context->response());
}

}  // namespace http_request_processor_impl
