/*
 * Builds the event from the id of the reading user.
 */
#include "TextMessagesMarkedAsReadEngineEvent.h"

TextMessagesMarkedAsReadEngineEvent::TextMessagesMarkedAsReadEngineEvent(qint64 userId)
    : EngineEvent(EngineEventType::TextMessagesMarkedAsRead)
    , m_userId(userId)
{
}
