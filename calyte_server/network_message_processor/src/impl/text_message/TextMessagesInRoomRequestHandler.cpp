#include "CalyteServer.h"
#include "Engine.h"
#include "RequestHandlerOf.h"
#include "TextMessageAttachments.h"
#include "TextMessageEngine.h"
#include "TextMessagesInRoomRequest.h"
#include "TextMessagesInRoomResponse.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// One page of a room's main thread or of one discussion, before or after a boundary message,
// with the messages' attachments and comment counts. Answers within startAndDeleteLater().
class TextMessagesInRoomRequestHandler : public RequestHandlerOf<TextMessagesInRoomRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    void startAndDeleteLater() override;
};

void TextMessagesInRoomRequestHandler::startAndDeleteLater()
{
    const TextMessageEngine* textMessages = server()->engine()->textMessageEngine();
    const TextMessageSet found =
        m_request.direction() == MessageFetchDirection::Next
            ? textMessages->nextTextMessagesInRoom(m_request.roomId(), m_request.parentTextMessageId(),
                                                   m_request.boundaryTextMessageId(),
                                                   m_request.maxTextMessagesLimit())
            : textMessages->previousTextMessagesInRoom(m_request.roomId(), m_request.parentTextMessageId(),
                                                       m_request.boundaryTextMessageId(),
                                                       m_request.maxTextMessagesLimit());
    // One chart for all the counts; a comment has no comments of its own.
    const DiscussionChart chart = textMessages->discussionChartByRoomId(m_request.roomId());
    QMap<qint64, int> commentCountByTextMessageId;
    for (const TextMessage& textMessage : found)
        commentCountByTextMessageId.insert(textMessage.textMessageId(),
                                           int(chart.childrenTextMessageIds(textMessage.textMessageId()).size()));
    finalize(new TextMessagesInRoomResponse(m_request.requestId(), m_request.roomId(),
                                            m_request.parentTextMessageId(), found,
                                            attachmentsOfTextMessages(server(), found), commentCountByTextMessageId));
}

CALYTE_REQUEST_HANDLER(TextMessagesInRoomRequestHandler)

}  // namespace network_message_processor_impl
