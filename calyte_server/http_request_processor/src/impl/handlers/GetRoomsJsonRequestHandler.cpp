/*
 * Lists the requester's rooms with the details that depend on who asks. The native chart serves
 * only to tell which rooms belong in the list; onResponse loads the rooms themselves from the
 * engine and joins each with the requester's relation, display name, unread count and last
 * top-level message.
 */
#include "GetRoomsJsonRequestHandler.h"

#include "CalyteHttpRequestContext.h"
#include "CalyteServer.h"
#include "Engine.h"
#include "JsonConverter.h"
#include "JsonResponse.h"
#include "NetworkMessageClasses.h"
#include "RoomEngine.h"
#include "RoomsDisplayNamesWatcher.h"
#include "TextMessageEngine.h"
#include "UserToRoomRelationEngine.h"

#include <QJsonArray>

using namespace client_server_protocol;

namespace http_request_processor_impl {

// An empty checksum never matches, so the whole chart comes back.
Request* GetRoomsJsonRequestHandler::createRequest(CalyteHttpRequestContext*, const Path&, JsonResponse*) const
{
    return new UsersToRoomsChartRequest(Request::nextRequestId(), QByteArray());
}

void GetRoomsJsonRequestHandler::onResponse(CalyteHttpRequestContext* context,
                                            const UsersToRoomsChartResponse& response) const
{
    const UsersToRoomsChart& chart = response.chart();
    Engine* engine = context->calyteServer()->engine();
    const qint64 requesterId = context->requesterCalyteUserId();
    // The chart pairs room ids with modification times; just the ids are used here.
    const RoomSet rooms = engine->roomEngine()->roomsByRoomIds(chart.roomIdToLastModifiedPairs().entityIds());
    // Fetched once for all rooms, so the loop only reads a count per room from it.
    const UnreadTextMessagesSummary unread = engine->textMessageEngine()->unreadTextMessagesSummaryByUserId(requesterId);
    RoomsDisplayNamesWatcher* displayNames = RoomsDisplayNamesWatcher::instance(engine);
    QJsonArray array;
    for (const Room& room : rooms) {
        const qint64 roomId = room.roomId();
        // The relation, the name and the unread count are all taken for the requester, so the same
        // room can look different to another user.
        array.append(JsonConverter::toJson(
            room, engine->userToRoomRelationEngine()->findUserToRoomRelationByUserIdAndRoomId(requesterId, roomId),
            displayNames->roomDisplayName(roomId, requesterId), unread.unreadTextMessagesByRoomCount(roomId),
            engine->textMessageEngine()->lastTopLevelTextMessageInRoom(roomId)));
    }
    JsonResponse(QJsonObject{{QStringLiteral("rooms"), array}}).setTo(context->response());
}

}  // namespace http_request_processor_impl
