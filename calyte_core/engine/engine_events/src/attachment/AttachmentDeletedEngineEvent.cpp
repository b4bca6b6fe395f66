/*
 * Carries just the two ids; the deleted record itself is not kept.
 */
#include "AttachmentDeletedEngineEvent.h"

AttachmentDeletedEngineEvent::AttachmentDeletedEngineEvent(qint64 attachmentId, qint64 textMessageId)
    : EngineEvent(EngineEventType::AttachmentDeleted)
    , m_attachmentId(attachmentId)
    , m_textMessageId(textMessageId)
{
}
