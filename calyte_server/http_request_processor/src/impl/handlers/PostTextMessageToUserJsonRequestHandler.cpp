/*
 * Builds a message request addressed to a user by first finding the private room that the
 * requester shares with that user. The request carries the id of the found room, not the user id,
 * so it has the same form as one made for a room directly. Room lookup, body parse and content
 * check run in that order, and the first failure decides the error.
 */
#include "PostTextMessageToUserJsonRequestHandler.h"

#include "CalyteHttpRequestContext.h"
#include "CalyteServer.h"
#include "CreateTextMessageRequest.h"
#include "Engine.h"
#include "HttpRequest.h"
#include "JsonResponse.h"
#include "RoomEngine.h"
#include "Utils.h"
#include "WriteRouteUtil.h"

using namespace client_server_protocol;

namespace http_request_processor_impl {

Request* PostTextMessageToUserJsonRequestHandler::createRequest(CalyteHttpRequestContext* context, const Path& path,
                                                                JsonResponse* error) const
{
    const qint64 userId = path.id<RouteId::UserId>();
    // The room first: a missing room wins over a malformed body.
    const Room room = context->calyteServer()->engine()->roomEngine()->findPrivateRoomByUserIds(
        context->requesterCalyteUserId(), userId);
    if (room.isNull()) {
        *error = JsonResponse::badRequest(QStringLiteral("Private Room not found"));
        return nullptr;
    }
    const QJsonObject json = Utils::jsonFromHttpRequest(context->request(), error);
    QString content;
    // The parse result is tested first, so that a broken body is not reported as a missing
    // "content".
    if (!error->isOk() || !WriteRouteUtil::requiredString(json, "content", &content, error))
        return nullptr;
    return new CreateTextMessageRequest(WriteRouteUtil::createTextMessageRequest(room.roomId(), 0, content));
}

}  // namespace http_request_processor_impl
