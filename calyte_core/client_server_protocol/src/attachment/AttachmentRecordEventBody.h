#pragma once

#include "Attachment.h"
#include "AttachmentSerializer.h"
#include "MessageBody.h"

namespace client_server_protocol {

// The body of the events that carry a whole attachment record; empty bytes read as the null
// attachment, bytes that do not decode make the body bad.
template <typename Derived>
class AttachmentRecordEventOf : public NetworkMessageOf<Derived>
{
public:
    const Attachment& attachment() const { return m_attachment; }

    static auto body() { return declareBody(CALYTE_ITEM_AS(Serialized<AttachmentSerializer>, m_attachment)); }

protected:
    using Self = AttachmentRecordEventOf;

    AttachmentRecordEventOf() = default;
    explicit AttachmentRecordEventOf(const Attachment& attachment)
        : NetworkMessageOf<Derived>(typename NetworkMessageOf<Derived>::NotNull())
        , m_attachment(attachment)
    {
    }

private:
    Attachment m_attachment;
};

}  // namespace client_server_protocol
