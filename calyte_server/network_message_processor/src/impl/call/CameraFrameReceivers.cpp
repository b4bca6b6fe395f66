/*
 * Takes the sessions the pool finds for the sender's streamed rooms and keeps those whose own
 * receiving rooms overlap that set.
 */
#include "CameraFrameReceivers.h"

#include "CalyteServer.h"
#include "UserSession.h"
#include "UserSessionPool.h"

namespace network_message_processor_impl {

namespace {

// Stops at the first common id: {1, 2} and {2, 5} share 2; an empty set on either side gives
// false.
bool sharesARoom(const FlatSet<qint64>& a, const FlatSet<qint64>& b)
{
    for (const qint64 roomId : a) {
        if (b.contains(roomId))
            return true;
    }
    return false;
}

}  // namespace

QList<UserSession*> CameraFrameReceivers::of(CalyteServer* server, const UserSession* sender)
{
    const FlatSet<qint64>& streamedRoomIds = sender->userIntercomSummary().roomIdsToStreamCameraTo();
    const bool isEchoEnabled = sender->userSessionDiagnosticSettings().isVideoEchoEnabled();
    QList<UserSession*> receivers;
    for (UserSession* candidate : server->userSessionPool()->userSessionsByRoomIds(streamedRoomIds)) {
        // Echo only lifts this exclusion; the sender's session must still pass the room test
        // below.
        if (candidate == sender && !isEchoEnabled)
            continue;
        if (sharesARoom(candidate->userIntercomSummary().roomIdsToReceiveCameraFrom(), streamedRoomIds))
            receivers.append(candidate);
    }
    return receivers;
}

}  // namespace network_message_processor_impl
