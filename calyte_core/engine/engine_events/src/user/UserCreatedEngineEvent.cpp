/*
 * Builds the event from the new account's id.
 */
#include "UserCreatedEngineEvent.h"

UserCreatedEngineEvent::UserCreatedEngineEvent(qint64 userId)
    : EngineEvent(EngineEventType::UserCreated)
    , m_userId(userId)
{
}
