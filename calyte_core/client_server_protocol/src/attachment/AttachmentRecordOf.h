#pragma once

#include "Attachment.h"
#include "AttachmentSerializer.h"
#include "MessageBody.h"

#include <utility>

namespace client_server_protocol {

// The body of the messages that carry a whole attachment record: empty bytes read as the null
// attachment, bytes that do not decode make the body bad. Base is the message's own base.
template <typename Base>
class AttachmentRecordOf : public Base
{
public:
    const Attachment& attachment() const { return m_attachment; }

    static auto body() { return declareBody(CALYTE_ITEM_AS(Serialized<AttachmentSerializer>, m_attachment)); }

protected:
    using Self = AttachmentRecordOf;

    AttachmentRecordOf() = default;
    template <typename... BaseArguments>
    explicit AttachmentRecordOf(const Attachment& attachment, BaseArguments&&... baseArguments)
        : Base(std::forward<BaseArguments>(baseArguments)...)
        , m_attachment(attachment)
    {
    }

private:
    Attachment m_attachment;
};

}  // namespace client_server_protocol
