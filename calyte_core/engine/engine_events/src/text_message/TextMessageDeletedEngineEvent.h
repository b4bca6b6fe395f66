#pragma once

#include "EngineEvent.h"
#include "TextMessage.h"

// A text message was deleted; the event keeps the deleted record.
class TextMessageDeletedEngineEvent : public EngineEvent
{
public:
    explicit TextMessageDeletedEngineEvent(const TextMessage& textMessage);

    const TextMessage& textMessage() const { return m_textMessage; }

private:
    TextMessage m_textMessage;
};
