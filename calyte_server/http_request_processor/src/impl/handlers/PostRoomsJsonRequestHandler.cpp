#include "PostRoomsJsonRequestHandler.h"

#include "CalyteHttpRequestContext.h"
#include "CreatePrivateRoomRequest.h"
#include "CreatePrivateRoomResponse.h"
#include "JsonResponse.h"
#include "RoomType.h"
#include "Utils.h"
#include "WriteRouteUtil.h"

using namespace client_server_protocol;

namespace http_request_processor_impl {

Request* PostRoomsJsonRequestHandler::createCalyteRequest(CalyteHttpRequestContext* context, const RouteArgs&,
                                                          JsonResponse* error) const
{
    const QJsonObject json = Utils::jsonFromHttpRequest(context->request(), error);
    if (!error->isOk())
        return nullptr;
    const qint64 roomType = WriteRouteUtil::integerOf(json, "roomType");
    if (roomType == RoomType::Public) {
        *error = JsonResponse::badRequest(QStringLiteral("Creation of Public Rooms are not yet supported"));
        return nullptr;
    }
    if (roomType != RoomType::Private) {
        *error = JsonResponse::badRequest(QStringLiteral("Invalid or missing 'roomType' parameter"));
        return nullptr;
    }
    qint64 userId = 0;
    if (!WriteRouteUtil::requiredInteger(json, "userId", &userId, error))
        return nullptr;
    return new CreatePrivateRoomRequest(Request::nextRequestId(), userId);
}

void PostRoomsJsonRequestHandler::onCalyteResponse(CalyteHttpRequestContext* context, const Response* response) const
{
    const auto* created = static_cast<const CreatePrivateRoomResponse*>(response);
    JsonResponse(QJsonObject{{QStringLiteral("roomId"), created->createdRoomId()}}).setTo(context->response());
}

}  // namespace http_request_processor_impl
