#pragma once

#include "MessageBody.h"

#include <utility>

namespace client_server_protocol {

// The body of the messages that name one attachment and nothing else. Base is the message's own
// base.
template <typename Base>
class AttachmentIdOf : public Base
{
public:
    qint64 attachmentId() const { return m_attachmentId; }

    static auto body() { return declareBody(CALYTE_ITEM(m_attachmentId)); }

protected:
    using Self = AttachmentIdOf;

    AttachmentIdOf() = default;
    template <typename... BaseArguments>
    explicit AttachmentIdOf(qint64 attachmentId, BaseArguments&&... baseArguments)
        : Base(std::forward<BaseArguments>(baseArguments)...)
        , m_attachmentId(attachmentId)
    {
    }

private:
    qint64 m_attachmentId = 0;
};

}  // namespace client_server_protocol
