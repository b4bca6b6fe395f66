/*
 * Builds the event from copies of both account records.
 */
#include "UserUpdatedEngineEvent.h"

UserUpdatedEngineEvent::UserUpdatedEngineEvent(const User& user, const User& oldUser)
    : EngineEvent(EngineEventType::UserUpdated)
    , m_user(user)
    , m_oldUser(oldUser)
{
}
