#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// The body of the progress messages of one attachment: how many of its bytes are done.
template <typename Derived>
class AttachmentProgressOf : public NetworkMessageOf<Derived>
{
public:
    qint64 attachmentId() const { return m_attachmentId; }
    qint64 numberOfBytesDone() const { return m_numberOfBytesDone; }

    static auto body() { return declareBody(CALYTE_ITEM(m_attachmentId), CALYTE_ITEM(m_numberOfBytesDone)); }

protected:
    using Self = AttachmentProgressOf;

    AttachmentProgressOf() = default;
    AttachmentProgressOf(qint64 attachmentId, qint64 numberOfBytesDone)
        : NetworkMessageOf<Derived>(typename NetworkMessageOf<Derived>::NotNull())
        , m_attachmentId(attachmentId)
        , m_numberOfBytesDone(numberOfBytesDone)
    {
    }

private:
    qint64 m_attachmentId = 0;
    qint64 m_numberOfBytesDone = 0;
};

}  // namespace client_server_protocol
