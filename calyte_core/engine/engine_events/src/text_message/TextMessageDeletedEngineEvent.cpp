/*
 * Builds the event around a copy of the deleted message.
 */
#include "TextMessageDeletedEngineEvent.h"

TextMessageDeletedEngineEvent::TextMessageDeletedEngineEvent(const TextMessage& textMessage)
    : EngineEvent(EngineEventType::TextMessageDeleted)
    , m_textMessage(textMessage)
{
}
