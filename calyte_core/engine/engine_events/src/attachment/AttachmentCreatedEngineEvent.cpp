/*
 * Fixes the type to AttachmentCreated and keeps its own copy of the attachment.
 */
#include "AttachmentCreatedEngineEvent.h"

AttachmentCreatedEngineEvent::AttachmentCreatedEngineEvent(const Attachment& attachment, bool isNewlyCreated)
    : EngineEvent(EngineEventType::AttachmentCreated)
    , m_attachment(attachment)
    , m_isNewlyCreated(isNewlyCreated)
{
}
