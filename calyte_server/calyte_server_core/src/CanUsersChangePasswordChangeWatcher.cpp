/*
 * Lifts the forced password change from the users it applies to as soon as the global permission
 * to change passwords turns to Denied. The constructor registers a sink with the event router; the
 * sink compares the permission before and after a server property change and walks through the
 * users only on that transition.
 */
#include "CanUsersChangePasswordChangeWatcher.h"

#include "CalyteServer.h"
#include "Engine.h"
#include "EngineEventRouter.h"
#include "ServerPropertyChangedEngineEvent.h"

#include <QDateTime>

CanUsersChangePasswordChangeWatcher::CanUsersChangePasswordChangeWatcher(CalyteServer* server)
    : QObject(server)
    , m_server(server)
{
    server->engineEventRouter()->addSink(EngineEventRouter::Slot::ForcedPasswordChanges, this,
                                         [this](const EngineEvent& event, const EngineEventAudience&) {
                                             onEngineEvent(event);
                                         });
}

void CanUsersChangePasswordChangeWatcher::onEngineEvent(const EngineEvent& event)
{
    if (event.type() != EngineEventType::ServerPropertyChanged)
        return;
    const auto& changed = static_cast<const ServerPropertyChangedEngineEvent&>(event);
    // Properties of other types read as all Granted, so only the global permissions pass.
    const PermissionState now = changed.serverProperty().toBasicGlobalPermissions().canChangePassword();
    const PermissionState before = changed.oldServerProperty().toBasicGlobalPermissions().canChangePassword();
    // Only the step into Denied counts: Granted to Denied goes on, while Denied to Denied, as when
    // another permission changes, returns here.
    if (now != PermissionState::Denied || before == PermissionState::Denied)
        return;
    UserEngine* userEngine = m_server->engine()->userEngine();
    for (const User& user : userEngine->allUsers()) {
        if (!user.properties().isUserForcedToChangeItsPassword())
            continue;
        UserProperties properties = user.properties();
        properties.setUserForcedToChangeItsPassword(false);
        // Name, password hash and status are passed on as they were, because EngineEventHandler
        // closes a user's sessions when the name or hash differs.
        userEngine->updateUser(User(user.userId(), user.userName(), user.passwordHash(), user.status(), user.isAdmin(),
                                    properties, user.createdUtcMillis(), QDateTime::currentMSecsSinceEpoch()));
    }
}
