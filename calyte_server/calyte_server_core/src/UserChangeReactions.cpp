/*
 * Reacts to two user events with work of the server's own: an update can end the user's sessions,
 * and a creation adds memberships. The constructor registers one sink for each at its own router
 * slot, and both check the event type before they cast. Sessions end later through timers, while
 * memberships are created at once, inside the delivery of the event.
 */
#include "UserChangeReactions.h"

#include "CalyteServer.h"
#include "Engine.h"
#include "EngineEventRouter.h"
#include "UserCreatedEngineEvent.h"
#include "UserSession.h"
#include "UserSessionPool.h"
#include "UserSessionPreserver.h"
#include "UserUpdatedEngineEvent.h"

#include <QTimer>

UserChangeReactions::UserChangeReactions(CalyteServer* server)
    : QObject(server)
    , m_server(server)
{
    EngineEventRouter* router = server->engineEventRouter();
    router->addSink(EngineEventRouter::Slot::SessionsOfChangedUser, this,
                    [this](const EngineEvent& event, const EngineEventAudience&) {
                        if (event.type() == EngineEventType::UserUpdated)
                            endSessionsOfChangedUser(static_cast<const UserUpdatedEngineEvent&>(event));
                    });
    router->addSink(EngineEventRouter::Slot::AutomaticMemberships, this,
                    [this](const EngineEvent& event, const EngineEventAudience&) {
                        if (event.type() == EngineEventType::UserCreated)
                            addToAutomaticRooms(static_cast<const UserCreatedEngineEvent&>(event));
                    });
}

void UserChangeReactions::endSessionsOfChangedUser(const UserUpdatedEngineEvent& event)
{
    const User& user = event.user();
    const User& oldUser = event.oldUser();
    // Name and password hash are compared with the old user, but the status counts by its new
    // value alone: any update of a user who is not active closes the sessions still there.
    const bool mustCloseSessions = user.userName() != oldUser.userName()
        || user.passwordHash() != oldUser.passwordHash() || user.status() != UserStatus::Active;
    if (!mustCloseSessions)
        return;
    const QList<UserSession*> sessions = m_server->userSessionPool()->userSessionsByUserId(user.userId());
    if (sessions.isEmpty())
        return;
    // A stop within the delay must not bring these sessions back.
    UserSessionPreserver::instance(m_server)->forgetUserSessionsOfUser(user.userId());
    // The session is the timer's context object, so if it is destroyed earlier the pending call is
    // dropped with it. Three sessions get three timers of 1000 ms each; a session created after
    // this point is not in the list and lives on.
    for (UserSession* session : sessions)
        QTimer::singleShot(UserSessionsClosingDelayMs, session, &UserSession::deleteLater);
}

void UserChangeReactions::addToAutomaticRooms(const UserCreatedEngineEvent& event)
{
    Engine* engine = m_server->engine();
    // The flag is read at this moment and for the new user only. With ten rooms of which three
    // carry it, the user gets three relations, each with default properties.
    for (const Room& room : engine->roomEngine()->allRooms()) {
        // Each relation announces itself, nested, before the next room.
        if (room.properties().autoAddNewUsersToThisRoom())
            engine->userToRoomRelationEngine()->createUserToRoomRelation(
                UserToRoomRelation(event.userId(), room.roomId(), UserToRoomRelationProperties()));
    }
}
