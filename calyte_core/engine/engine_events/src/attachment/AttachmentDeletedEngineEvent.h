#pragma once

#include "EngineEvent.h"

#include <QtGlobal>

// An attachment record was deleted from the message it belonged to.
class AttachmentDeletedEngineEvent : public EngineEvent
{
public:
    AttachmentDeletedEngineEvent(qint64 attachmentId, qint64 textMessageId);

    qint64 attachmentId() const { return m_attachmentId; }
    qint64 textMessageId() const { return m_textMessageId; }

private:
    qint64 m_attachmentId = 0;
    qint64 m_textMessageId = 0;
};
