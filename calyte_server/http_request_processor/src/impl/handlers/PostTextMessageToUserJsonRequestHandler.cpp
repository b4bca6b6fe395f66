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

const RequestHandlerMatcher& PostTextMessageToUserJsonRequestHandler::matcher() const
{
    static const RequestHandlerMatcher matcher(HttpRequestMethod::Post, QStringLiteral("^/api/v1/users/\\d+/messages$"));
    return matcher;
}

Request* PostTextMessageToUserJsonRequestHandler::createCalyteRequest(CalyteHttpRequestContext* context, JsonResponse* error) const
{
    qint64 userId = 0;
    if (!context->request()->requestPathSegmentAsInt64(3, &userId))
        return nullptr;
    // The room first: a missing room wins over a malformed body.
    const Room room = context->calyteServer()->engine()->roomEngine()->findPrivateRoomByUserIds(
        context->requesterCalyteUserId(), userId);
    if (room.isNull()) {
        *error = JsonResponse::badRequest(QStringLiteral("Private Room not found"));
        return nullptr;
    }
    const QJsonObject json = Utils::jsonFromHttpRequest(context->request(), error);
    if (!error->isOk())
        return nullptr;
    return new CreateTextMessageRequest(
        WriteRouteUtil::createTextMessageRequest(room.roomId(), 0, WriteRouteUtil::stringOf(json, "content")));
}

void PostTextMessageToUserJsonRequestHandler::onCalyteResponse(CalyteHttpRequestContext* context, const Response*) const
{
    JsonResponse::noError().setTo(context->response());
}

}  // namespace http_request_processor_impl
