#pragma once

#include "MessageBody.h"

#include <utility>

namespace client_server_protocol {

// The body of the progress messages of one attachment: how many of its bytes are done. Base is
// the message's own base.
template <typename Base>
class AttachmentProgressOf : public Base
{
public:
    qint64 attachmentId() const { return m_attachmentId; }
    qint64 numberOfBytesDone() const { return m_numberOfBytesDone; }

    static auto body() { return declareBody(CALYTE_ITEM(m_attachmentId), CALYTE_ITEM(m_numberOfBytesDone)); }

protected:
    using Self = AttachmentProgressOf;

    AttachmentProgressOf() = default;
    template <typename... BaseArguments>
    AttachmentProgressOf(qint64 attachmentId, qint64 numberOfBytesDone, BaseArguments&&... baseArguments)
        : Base(std::forward<BaseArguments>(baseArguments)...)
        , m_attachmentId(attachmentId)
        , m_numberOfBytesDone(numberOfBytesDone)
    {
    }

private:
    qint64 m_attachmentId = 0;
    qint64 m_numberOfBytesDone = 0;
};

}  // namespace client_server_protocol
