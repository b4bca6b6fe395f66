/*
 * Keeps the intercom summaries of live sessions within the rights their users still have. Engine
 * events come in through the router's IntercomRights slot: a change of one membership leads to the
 * sessions of that user, a relevant change of the server property to all sessions. Either way each
 * session's summary goes through the same filter step and is set again.
 */
#include "UsersIntercomPermissionsChangeWatcher.h"

#include "CalyteServer.h"
#include "Engine.h"
#include "EngineEventRouter.h"
#include "IntercomPermissionUtil.h"
#include "ServerPropertyChangedEngineEvent.h"
#include "UserSession.h"
#include "UserSessionPool.h"
#include "UserToRoomRelationCreatedEngineEvent.h"
#include "UserToRoomRelationDeletedEngineEvent.h"
#include "UserToRoomRelationUpdatedEngineEvent.h"

namespace {

// Compares just the five intercom rights, so that a change of other room permissions counts as no
// change here.
bool intercomRightsEqual(const RoomPermissions& a, const RoomPermissions& b)
{
    return a.canUseIntercom() == b.canUseIntercom() && a.canIntercomListen() == b.canIntercomListen()
        && a.canIntercomTalk() == b.canIntercomTalk() && a.canIntercomWatchVideo() == b.canIntercomWatchVideo()
        && a.canIntercomStreamVideo() == b.canIntercomStreamVideo();
}

}  // namespace

UsersIntercomPermissionsChangeWatcher::UsersIntercomPermissionsChangeWatcher(CalyteServer* server)
    : QObject(server)
    , m_server(server)
{
    // The audience is dropped: whose summaries to filter follows from the event itself, not from
    // who receives it.
    server->engineEventRouter()->addSink(EngineEventRouter::Slot::IntercomRights, this,
                                         [this](const EngineEvent& event, const EngineEventAudience&) {
                                             onEngineEvent(event);
                                         });
}

void UsersIntercomPermissionsChangeWatcher::onEngineEvent(const EngineEvent& event)
{
    // The static casts in the cases are unchecked. Each relies on the type value matching the
    // event's class, so a new case must pair the two correctly.
    switch (event.type().value()) {
    case EngineEventType::UserToRoomRelationCreated:
        removeNonGrantedIntercomSummariesOfUser(static_cast<const UserToRoomRelationCreatedEngineEvent&>(event).userId());
        break;
    case EngineEventType::UserToRoomRelationUpdated:
        removeNonGrantedIntercomSummariesOfUser(static_cast<const UserToRoomRelationUpdatedEngineEvent&>(event).userId());
        break;
    case EngineEventType::UserToRoomRelationDeleted:
        // A former member must neither keep talking into the room nor stay listed there.
        removeNonGrantedIntercomSummariesOfUser(static_cast<const UserToRoomRelationDeletedEngineEvent&>(event).userId());
        break;
    case EngineEventType::ServerPropertyChanged: {
        const auto& changed = static_cast<const ServerPropertyChangedEngineEvent&>(event);
        const ServerProperty& now = changed.serverProperty();
        const ServerProperty& before = changed.oldServerProperty();
        // Skips the walk over all sessions only if public and private rooms both keep their
        // rights; a change of canIntercomTalk for private rooms alone is enough to go on.
        if (intercomRightsEqual(now.toBasicPublicRoomPermissions(), before.toBasicPublicRoomPermissions())
            && intercomRightsEqual(now.toBasicPrivateRoomPermissions(), before.toBasicPrivateRoomPermissions()))
            return;
        for (UserSession* session : m_server->userSessionPool()->allUserSessions())
            removeNonGrantedIntercomSummary(session);
        break;
    }
    default:
        break;
    }
}

void UsersIntercomPermissionsChangeWatcher::removeNonGrantedIntercomSummariesOfUser(qint64 userId)
{
    // A user can have several sessions, each with its own summary; without a session the loop does
    // nothing.
    for (UserSession* session : m_server->userSessionPool()->userSessionsByUserId(userId))
        removeNonGrantedIntercomSummary(session);
}

// The filter is given the engine, not the event, so the change must already be in the engine when
// the event arrives.
void UsersIntercomPermissionsChangeWatcher::removeNonGrantedIntercomSummary(UserSession* session)
{
    // The session signals only a real change, which the intercom summary manager then sends.
    session->setUserIntercomSummary(
        IntercomPermissionUtil::removeNonGrantedIntercomSummary(m_server->engine(), session->userIntercomSummary()));
}
