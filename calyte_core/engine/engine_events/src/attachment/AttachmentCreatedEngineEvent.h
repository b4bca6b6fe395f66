#pragma once

#include "Attachment.h"
#include "EngineEvent.h"

// An attachment record was stored; m_isNewlyCreated tells a new one from a copy stored again.
class AttachmentCreatedEngineEvent : public EngineEvent
{
public:
    AttachmentCreatedEngineEvent(const Attachment& attachment, bool isNewlyCreated);

    const Attachment& attachment() const { return m_attachment; }
    bool isNewlyCreated() const { return m_isNewlyCreated; }

private:
    Attachment m_attachment;
    bool m_isNewlyCreated = false;
};
