/*
 * Filters a user's intercom summary down to the rooms where he holds the matching right. Each of
 * its four room sets goes through grantedRoomIds() with the watcher for that direction, and the
 * results form a new summary.
 */
#include "IntercomPermissionUtil.h"

#include "IntercomListenPermissionWatcher.h"
#include "IntercomStreamVideoPermissionWatcher.h"
#include "IntercomTalkPermissionWatcher.h"
#include "IntercomWatchVideoPermissionWatcher.h"

namespace {

// Watcher must be constructible from room id, user id and engine, in that order. Each temporary
// evaluates in its constructor and is gone once its answer is read. With rooms 3 and 5 and the
// right only in 5, the result holds just 5.
template <typename Watcher>
FlatSet<long long> grantedRoomIds(Engine* engine, qint64 userId, const FlatSet<long long>& roomIds)
{
    FlatSet<long long> granted;
    for (qint64 roomId : roomIds) {
        if (Watcher(roomId, userId, engine).permission().isGranted())
            granted.insert(roomId);
    }
    return granted;
}

}  // namespace

UserIntercomSummary IntercomPermissionUtil::removeNonGrantedIntercomSummary(Engine* engine,
                                                                            const UserIntercomSummary& summary)
{
    if (summary.isNull())
        return UserIntercomSummary();
    const qint64 userId = summary.userId();
    return UserIntercomSummary(
        userId, grantedRoomIds<IntercomListenPermissionWatcher>(engine, userId, summary.roomIdsToReceiveAudioFrom()),
        grantedRoomIds<IntercomTalkPermissionWatcher>(engine, userId, summary.roomIdsToStreamAudioTo()),
        grantedRoomIds<IntercomWatchVideoPermissionWatcher>(engine, userId, summary.roomIdsToReceiveCameraFrom()),
        grantedRoomIds<IntercomStreamVideoPermissionWatcher>(engine, userId, summary.roomIdsToStreamCameraTo()));
}
