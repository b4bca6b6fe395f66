#pragma once

#include "Attachment.h"
#include "EngineEvent.h"

// An attachment record changed: as stored now and as it was before.
class AttachmentUpdatedEngineEvent : public EngineEvent
{
public:
    AttachmentUpdatedEngineEvent(const Attachment& attachment, const Attachment& oldAttachment);

    const Attachment& attachment() const { return m_attachment; }
    const Attachment& oldAttachment() const { return m_oldAttachment; }

private:
    Attachment m_attachment;
    Attachment m_oldAttachment;
};
