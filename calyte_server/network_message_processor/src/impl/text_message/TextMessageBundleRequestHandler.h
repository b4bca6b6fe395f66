#pragma once

#include "TextMessageBundleRequest.h"
#include "RequestHandler.h"
#include "AttachmentSet.h"
#include "TextMessageSet.h"

namespace network_message_processor_impl {

// The messages of several of the requester's rooms from a minimum id on each, with their
// attachments, at most maxTextMessageCount in all. Answers within startAndDeleteLater().
class TextMessageBundleRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit TextMessageBundleRequestHandler(const client_server_protocol::TextMessageBundleRequest& request);

    static constexpr qsizetype maxTextMessageCount = 1000;

    void startAndDeleteLater() override;

private:
    // Stops at maxTextMessageCount, and at a message the room's chart names but the store lacks.
    void addTextMessagesWithTheirAttachments(qint64 roomId, qint64 minTextMessageId, TextMessageSet* textMessages,
                                             AttachmentSet* attachments) const;

    const client_server_protocol::TextMessageBundleRequest m_request;
};

}  // namespace network_message_processor_impl
