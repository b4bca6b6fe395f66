#pragma once

#include "AttachmentSerializer.h"
#include "TextMessageSetWire.h"

namespace client_server_protocol {

// The messages of the listed rooms with their attachments. Sets that do not decode are refused
// with the set decoder's line alone. No error item and no error form.
class TextMessageBundleResponse : public ResponseOf<TextMessageBundleResponse, ErrorItem::Absent>
{
public:
    TextMessageBundleResponse() = default;
    TextMessageBundleResponse(int requestId, const TextMessageSet& textMessages, const AttachmentSet& attachments)
        : ResponseOf(requestId, ResponseError())
        , m_textMessages(textMessages)
        , m_attachments(attachments)
    {
    }

    const TextMessageSet& textMessages() const { return m_textMessages; }
    const AttachmentSet& attachments() const { return m_attachments; }

    static auto body()
    {
        return declareBody(CALYTE_ITEM_AS(WholeTextMessageSet, m_textMessages).shownBySize(),
                           CALYTE_ITEM_AS(Serialized<AttachmentSerializer>, m_attachments));
    }
    // Reads both forms before decoding either.
    static TextMessageBundleResponse fromArgs(const ArgList& args);

private:
    TextMessageSet m_textMessages;
    AttachmentSet m_attachments;
};

}  // namespace client_server_protocol
