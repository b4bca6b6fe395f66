/*
 * Finds a picture for a room among the thumbnails of its other members. createRequest fetches the
 * room by id, and the response brings the member relations along; onResponse filters these and
 * sends the first thumbnail that is not empty.
 */
#include "GetRoomAvatarJsonRequestHandler.h"

#include "CalyteHttpRequestContext.h"
#include "CalyteServer.h"
#include "Engine.h"
#include "HttpRequest.h"
#include "NetworkMessageClasses.h"
#include "ReadRouteUtil.h"
#include "UserPictureEngine.h"

using namespace client_server_protocol;

namespace http_request_processor_impl {

Request* GetRoomAvatarJsonRequestHandler::createRequest(CalyteHttpRequestContext*, const Path& path,
                                                        JsonResponse*) const
{
    const qint64 roomId = path.id<RouteId::RoomId>();
    return new RoomsByRoomIdsRequest(Request::nextRequestId(), FlatSet<qint64>{roomId});
}

void GetRoomAvatarJsonRequestHandler::onResponse(CalyteHttpRequestContext* context,
                                                 const RoomsByRoomIdsResponse& response) const
{
    // A public room gets the same 404 as a room missing from the response, before its members are
    // looked at.
    if (response.rooms().isEmpty() || response.rooms().rooms().first().roomType() == RoomType::Public) {
        ReadRouteUtil::sendNotFound(context->response());
        return;
    }
    const qint64 roomId = response.rooms().rooms().first().roomId();
    FlatSet<qint64> memberIds;
    for (const UserToRoomRelation& relation : response.userToRoomRelations()) {
        // Leaves out the requester, whose own picture must not stand for the room: with members 5
        // and 9 and requester 5, only 9 remains.
        if (relation.roomId() == roomId && relation.userId() != context->requesterCalyteUserId())
            memberIds.insert(relation.userId());
    }
    UserPictureEngine* pictures = context->calyteServer()->engine()->userPictureEngine();
    for (qint64 userId : memberIds) {
        const QByteArray thumbnail = pictures->findUserThumbnailByUserId(userId);
        // A member without a thumbnail is skipped and the next one tried; the 404 below is reached
        // when nobody has one or no other member exists.
        if (!thumbnail.isEmpty()) {
            ReadRouteUtil::sendThumbnail(context->response(), thumbnail);
            return;
        }
    }
    ReadRouteUtil::sendNotFound(context->response());
}

}  // namespace http_request_processor_impl
