/*
 * Checks what deleting an attachment does to its message. A message without text goes with its
 * last attachment if the requester may delete it; with attachments left, with text or without that
 * right it stays. The tests store messages straight in the engine, delete over a connection or
 * through the facade, and then compare the engine's records with the events another member has
 * received.
 */
#include "AttachmentRequestTest.h"

#include "AttachmentEngine.h"
#include "TestUtil.h"
#include "TextMessageEngine.h"

#include <QDateTime>

using namespace client_server_protocol;
using test_support::waitFor;

namespace {

class AttachmentDeleteRequestTest : public AttachmentRequestTest
{
protected:
    // A message of the uploader without text, with its attachments.
    QList<qint64> storeFileMessage(qint64 textMessageId, qint64 roomId, int attachmentCount)
    {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        // The text is empty, so only the attachments give this message content; that is the
        // condition for its deletion along with the last of them.
        engine()->textMessageEngine()->createTextMessage(TextMessage(textMessageId, UploaderId, roomId, 0,
                                                                     TextMessageType::Regular,
                                                                     TextMarkupType::TextPlain, QString(),
                                                                     TextMessageProperties(), now, now));
        QList<qint64> ids;
        // The ids are returned in the order of creation: f0.txt first, then f1.txt.
        for (int i = 0; i < attachmentCount; ++i)
            ids.append(engine()
                           ->attachmentEngine()
                           ->createAttachment(textMessageId, QStringLiteral("f%1.txt").arg(i), 3)
                           .attachmentId());
        return ids;
    }

    // An empty string means success. A missing answer gets a text of its own, so that it cannot
    // pass for one.
    QString deleteAttachment(const Client& client, qint64 attachmentId)
    {
        const auto response =
            ask<DeleteAttachmentResponse>(client, DeleteAttachmentRequest(nextRequestId(), attachmentId));
        return response.isNull() ? QStringLiteral("no answer") : response->error().errorText();
    }

    // The member's last change event of the message, once it is newer than the time.
    static QSharedPointer<TextMessageChangedEvent> changeAfter(const Client& client, qint64 textMessageId,
                                                               qint64 utcMillis)
    {
        // The search runs on after a match, so the latest fitting event wins. The result stays
        // null if none arrives before the time-out.
        QSharedPointer<TextMessageChangedEvent> found;
        waitFor([&] {
            for (const auto& event : received<TextMessageChangedEvent>(client)) {
                if (event->textMessage().textMessageId() == textMessageId &&
                    event->textMessage().lastModifiedUtcMillis() >= utcMillis)
                    found = event;
            }
            return !found.isNull();
        });
        return found;
    }

    // Looks only at what has arrived so far and does not wait; a test expecting the deletion has
    // to poll it with waitFor.
    static bool hasDeletionOf(const Client& client, qint64 textMessageId)
    {
        for (const auto& event : received<TextMessageDeletedEvent>(client)) {
            if (event->textMessageId() == textMessageId)
                return true;
        }
        return false;
    }
};

TEST_F(AttachmentDeleteRequestTest, TheLastAttachmentTakesItsEmptyMessageWhenTheRequesterMayDeleteIt)
{
    const Client uploader = connectClient(UploaderId);
    const Client member = connectClient(MemberId);
    const QList<qint64> ids = storeFileMessage(140, RoomId, 2);

    // One of two: the message stays, changed and unread for the others.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    ASSERT_EQ(deleteAttachment(uploader, ids.at(0)), QString());
    EXPECT_TRUE(attachmentOf(ids.at(0)).isNull());
    const auto changed = changeAfter(member, 140, before);
    ASSERT_FALSE(changed.isNull());
    // The uploader is the only reader listed; the member's absence from the list is what makes the
    // message unread for him.
    EXPECT_EQ(changed->textMessage().properties().textMessageReadTimestamps().userIds(), QList<qint64>{UploaderId});
    EXPECT_FALSE(engine()->textMessageEngine()->findTextMessageByTextMessageId(140).isNull());

    // The last one: the message goes too.
    ASSERT_EQ(deleteAttachment(uploader, ids.at(1)), QString());
    ASSERT_TRUE(waitFor([&] { return hasDeletionOf(member, 140); }));
    EXPECT_TRUE(engine()->textMessageEngine()->findTextMessageByTextMessageId(140).isNull());
    // There is no wait here: the events of both attachments must be in by the time the message's
    // deletion has arrived.
    EXPECT_TRUE(received<AttachmentDeletedEvent>(member).size() >= 2);
}

// Whoever may delete an attachment over a connection may also delete its message; a caller of the
// facade is not checked beforehand.
TEST_F(AttachmentDeleteRequestTest, AMessageTheRequesterMayNotDeleteStaysUnreadForTheOthers)
{
    const Client member = connectClient(MemberId);
    const QList<qint64> ids = storeFileMessage(141, RoomId, 1);

    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    // The outsider belongs to no room, so he may not delete the message, yet the handler itself
    // still carries out the deletion of the attachment.
    const auto response = askFacade<DeleteAttachmentResponse>(DeleteAttachmentRequest(32, ids.at(0)), OutsiderId);
    ASSERT_FALSE(response.isNull());
    EXPECT_EQ(response->error().errorText(), QString());
    EXPECT_TRUE(attachmentOf(ids.at(0)).isNull());
    const auto changed = changeAfter(member, 141, before);
    ASSERT_FALSE(changed.isNull());
    // The requester counts as the reader even though he is not the author: the list holds the
    // outsider, not the uploader.
    EXPECT_EQ(changed->textMessage().properties().textMessageReadTimestamps().userIds(), QList<qint64>{OutsiderId});
    EXPECT_FALSE(engine()->textMessageEngine()->findTextMessageByTextMessageId(141).isNull());
    // Checked after the change event has arrived, so the client has already heard of the outcome
    // for this message.
    EXPECT_FALSE(hasDeletionOf(member, 141));
}

TEST_F(AttachmentDeleteRequestTest, AMessageWithTextStaysAndAnUnknownIdIsNamed)
{
    const Client uploader = connectClient(UploaderId);
    // Attachment 200 is the only one of text 100, which has text.
    ASSERT_EQ(deleteAttachment(uploader, 200), QString());
    // The message has lost its last attachment, but its text keeps it alive.
    EXPECT_FALSE(engine()->textMessageEngine()->findTextMessageByTextMessageId(100).isNull());

    // Goes through the facade, so that the handler's own error for a missing record is seen and
    // not a refusal by the permission table.
    const auto unknown = askFacade<DeleteAttachmentResponse>(DeleteAttachmentRequest(31, 9999), UploaderId);
    ASSERT_FALSE(unknown.isNull());
    EXPECT_EQ(unknown->error().errorText(), QStringLiteral("Attachment not found by attachmentId=9999."));
}

}  // namespace
