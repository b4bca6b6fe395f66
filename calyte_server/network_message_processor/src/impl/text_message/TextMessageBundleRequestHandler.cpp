/*
 * Collects messages and attachments from several rooms into two sets shared by the whole request,
 * then sends them in one response. The request map pairs each room id with the smallest message id
 * wanted; rooms the requester does not belong to are skipped and counted for one log line. The row
 * in TextMessageRows.h grants this request to every logged-in user, so the membership test here is
 * what limits the rooms.
 */
#include "AttachmentEngine.h"
#include "AttachmentSet.h"
#include "CalyteServer.h"
#include "Engine.h"
#include "EngineError.h"
#include "LogRateLimiter.h"
#include "RequestHandlerOf.h"
#include "TextMessageBundleRequest.h"
#include "TextMessageBundleResponse.h"
#include "TextMessageEngine.h"
#include "TextMessageSet.h"
#include "UserToRoomRelationEngine.h"

#include <QDebug>

using namespace client_server_protocol;

namespace network_message_processor_impl {

// The messages of several of the requester's rooms from a minimum id on each, with their
// attachments, at most maxTextMessageCount in all. Answers within startAndDeleteLater().
class TextMessageBundleRequestHandler : public RequestHandlerOf<TextMessageBundleRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    static constexpr qsizetype maxTextMessageCount = 1000;

    void startAndDeleteLater() override;

private:
    // Stops at maxTextMessageCount, and at a message the room's chart names but the store lacks.
    void addTextMessagesWithTheirAttachments(qint64 roomId, qint64 minTextMessageId, TextMessageSet* textMessages,
                                             AttachmentSet* attachments) const;
};

void TextMessageBundleRequestHandler::startAndDeleteLater()
{
    const FlatSet<qint64> ownRoomIds = server()->engine()->userToRoomRelationEngine()->roomIdsByUserId(userId());
    TextMessageSet textMessages;
    AttachmentSet attachments;
    qint64 firstForeignRoomId = 0;
    qsizetype foreignRoomCount = 0;
    const QMap<qint64, qint64>& minTextMessageIds = m_request.roomIdToMinTextMessageIdMap();
    // QMap iterates by ascending key, so rooms with low ids use up the shared limit first. If the
    // first room yields 600 messages and the second has 700, the second adds 400 and later rooms
    // are not visited.
    for (auto it = minTextMessageIds.cbegin(); it != minTextMessageIds.cend(); ++it) {
        if (textMessages.size() >= maxTextMessageCount)
            break;
        // A foreign room does not fail the request: the other rooms are still answered, and the
        // response does not mention the skipped one.
        if (!ownRoomIds.contains(it.key())) {
            if (foreignRoomCount++ == 0)
                firstForeignRoomId = it.key();
            continue;
        }
        addTextMessagesWithTheirAttachments(it.key(), it.value(), &textMessages, &attachments);
    }
    // One line per request: a single request can name hundreds of thousands of rooms.
    static LogRateLimiter limiter(QStringLiteral("Bundles from foreign rooms"));
    // The count is tested first, so a request without foreign rooms does not ask the limiter,
    // which is static and therefore shared by all requests.
    if (foreignRoomCount > 0 && limiter.allow())
        qWarning().noquote() << "Attempt to retrieve TextMessage-s from not own room:" << firstForeignRoomId
                             << QStringLiteral("(%1 such rooms in the request)").arg(foreignRoomCount);
    finalize(new TextMessageBundleResponse(m_request.requestId(), textMessages, attachments));
}

void TextMessageBundleRequestHandler::addTextMessagesWithTheirAttachments(qint64 roomId, qint64 minTextMessageId,
                                                                          TextMessageSet* textMessages,
                                                                          AttachmentSet* attachments) const
{
    const Engine* engine = server()->engine();
    // Top-level messages and comments alike, ascending by id.
    const QMap<qint64, qint64> createdByTextMessageId =
        engine->textMessageEngine()->discussionChartByRoomId(roomId).textMessageIdToCreatedUtcMillisMap();
    // lowerBound() includes the minimum itself: with ids 3, 5 and 9 and a minimum of 5, the loop
    // starts at 5.
    for (auto it = createdByTextMessageId.lowerBound(minTextMessageId); it != createdByTextMessageId.cend(); ++it) {
        if (textMessages->size() >= maxTextMessageCount)
            return;
        const TextMessage textMessage = engine->textMessageEngine()->findTextMessageByTextMessageId(it.key());
        // Only this room ends here; what was already added stays in the sets, and the caller goes
        // on to the next room.
        if (textMessage.isNull()) {
            qCritical().noquote() << EngineError::msgTextMessageNotFoundByTextMessageId(it.key());
            return;
        }
        textMessages->insert(textMessage);
        attachments->insert(engine->attachmentEngine()->attachmentsByTextMessageId(it.key()));
    }
}

CALYTE_REQUEST_HANDLER(TextMessageBundleRequestHandler)

}  // namespace network_message_processor_impl
