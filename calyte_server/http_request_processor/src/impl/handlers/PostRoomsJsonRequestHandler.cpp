/*
 * Builds a CreatePrivateRoomRequest from a JSON body and answers with the id of the created room.
 * The checks run in a fixed order and the first to fail fills *error and returns null: the body
 * must parse, roomType must be Private, then userId must be present. A body with both keys wrong
 * is therefore told about roomType.
 */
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

Request* PostRoomsJsonRequestHandler::createRequest(CalyteHttpRequestContext* context, const Path&,
                                                    JsonResponse* error) const
{
    const QJsonObject json = Utils::jsonFromHttpRequest(context->request(), error);
    if (!error->isOk())
        return nullptr;
    const qint64 roomType = WriteRouteUtil::integerOf(json, "roomType");
    // Tested ahead of the general check, which would otherwise report this known type as invalid
    // or missing.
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

void PostRoomsJsonRequestHandler::onResponse(CalyteHttpRequestContext* context,
                                             const CreatePrivateRoomResponse& response) const
{
    JsonResponse(QJsonObject{{QStringLiteral("roomId"), response.createdRoomId()}}).setTo(context->response());
}

}  // namespace http_request_processor_impl
