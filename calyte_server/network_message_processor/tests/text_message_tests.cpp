/*
 * Exercises the text message requests of the processor server: creating, updating, deleting,
 * setting single fields, reading pages and bundles, and synchronising. Tests prepare messages
 * through the engine or the storage, send a request, and compare both the answer and the stored
 * message with what they expect. A request travels either over a client connection, where
 * permissions are checked first, or straight into its handler as the Web API does, which reaches
 * cases that the permission check would refuse. Times set by the server are checked by taking the
 * clock before and after the request.
 */
#include "ProcessorServerFixture.h"

#include "AttachmentEngine.h"
#include "LogCapture.h"
#include "NetworkMessageClasses.h"
#include "RequestHandler.h"
#include "Room.h"
#include "TestUtil.h"
#include "TextMessageEngine.h"
#include "User.h"
#include "UserToRoomRelation.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>

using namespace client_server_protocol;
using network_message_processor_impl::RequestHandler;
using test_support::LogCapture;
using test_support::waitFor;

namespace {

// These ids belong to the data that the fixture provides. The tests also use its messages 100, 104
// and 106 in room 10 and message 110 in room 11 without storing them first, so a change to that
// data affects many expectations here.
const qint64 Member = 3;
const qint64 OtherMember = 1;
const qint64 Outsider = 4;
// Within this namespace the constant hides the class of the same name, which is why storeRoomOf()
// has to write ::Room.
const qint64 Room = 10;

qint64 nowMillis()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// The ids keep the order of the set, so comparing two such lists checks the order of the messages
// as well as their presence.
QList<qint64> idsOf(const TextMessageSet& textMessages)
{
    QList<qint64> ids;
    for (const TextMessage& textMessage : textMessages)
        ids.append(textMessage.textMessageId());
    return ids;
}

QList<qint64> idsOf(const AttachmentSet& attachments)
{
    QList<qint64> ids;
    for (const Attachment& attachment : attachments)
        ids.append(attachment.attachmentId());
    return ids;
}

// Both ends are included: idRange(1050, 1849) gives 800 ids. A last id below the first gives an
// empty list.
QList<qint64> idRange(qint64 first, qint64 last)
{
    QList<qint64> ids;
    for (qint64 id = first; id <= last; ++id)
        ids.append(id);
    return ids;
}

// The page rule on the wire: SHA-1 over each entry's id and time as 8-byte little-endian integers.
QByteArray sha1OfEntries(const QList<QPair<qint64, qint64>>& entries)
{
    // Each entry adds 16 bytes, the id first and then the time. The explicit byte order keeps the
    // digest the same on every host, and an empty list gives the SHA-1 of no bytes.
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const auto& entry : entries) {
        const qint64 values[2] = {qToLittleEndian(entry.first), qToLittleEndian(entry.second)};
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(values), sizeof(values)));
    }
    return hash.result();
}

class TextMessageRequestTest : public ProcessorServerFixture
{
protected:
    TextMessageEngine* textMessages() const { return engine()->textMessageEngine(); }
    // Returns a copy, so a result taken before a request stays as a snapshot of the old state. An
    // unknown id gives a message whose isNull() is true.
    TextMessage stored(qint64 textMessageId) const
    {
        return textMessages()->findTextMessageByTextMessageId(textMessageId);
    }

    void storeRoomOf(qint64 roomId, const QList<qint64>& memberIds)
    {
        // The room and its memberships go straight into the storage, past the engine, and the
        // tests do this before startServer(). All room permissions are granted, so a refusal in
        // these rooms comes from missing membership.
        RoomProperties properties;
        properties.setSpecificRoomPermissions(RoomPermissions::allGranted());
        storage()->roomDao()->insertOrReplaceRoom(
            ::Room(roomId, RoomType::Public, QStringLiteral("room%1").arg(roomId), properties, 10, 20));
        for (qint64 userId : memberIds)
            storage()->userToRoomRelationDao()->insertOrReplaceUserToRoomRelation(
                UserToRoomRelation(userId, roomId, UserToRoomRelationProperties()));
    }

    // count messages by the member, ids from firstId on, each with its own last-modified time.
    void storeTexts(qint64 roomId, qint64 firstId, int count, qint64 parentTextMessageId = 0)
    {
        QList<TextMessage> list;
        // Message i is created at created + i and modified at created + 3 * i, so from the second
        // message on the two times differ and a digest over the wrong one would show. The start
        // lies 100 seconds back, which keeps even the last of 850 messages, modified 2547 ms after
        // it, in the past.
        const qint64 created = nowMillis() - 100000;
        for (int i = 0; i < count; ++i)
            list.append(TextMessage(firstId + i, Member, roomId, parentTextMessageId, TextMessageType::Regular,
                                    TextMarkupType::TextPlain, QStringLiteral("text %1").arg(i),
                                    TextMessageProperties(), created + i, created + 3 * i));
        textMessages()->createOrUpdateTextMessages(TextMessageSet(list));
    }

    void storeAttachment(qint64 attachmentId, qint64 textMessageId, qint64 roomId)
    {
        engine()->attachmentEngine()->createAttachment(
            Attachment(attachmentId, textMessageId, roomId, AttachmentState::Initial, QStringLiteral("f.txt"), 3,
                       QByteArray(), AttachmentProperties(), nowMillis(), nowMillis()),
            true);
    }

    void rewrite(qint64 textMessageId, const std::function<void(TextMessage*)>& change)
    {
        // The callback edits a local copy, and nothing is stored until updateTextMessage() is
        // called. If the message is missing, the assertion leaves this helper only and the test
        // runs on without the change.
        TextMessage textMessage = stored(textMessageId);
        ASSERT_FALSE(textMessage.isNull());
        change(&textMessage);
        textMessages()->updateTextMessage(textMessage);
    }

    // The first response of type T after the request over the client's connection; the pages
    // answer comes from the thread pool, so this waits for the type, not for a ping behind it.
    template <typename T>
    static QSharedPointer<T> answer(const Client& client, const Request& request)
    {
        // Messages up to this index were received before the request and are skipped. Without it,
        // a second request of the same kind on one connection would find the answer to the first.
        const qsizetype before = client.client->messages().size();
        client.client->send(request);
        QSharedPointer<T> found;
        waitFor(
            [&] {
                // The list is fetched again on each poll because it grows while waiting. The
                // search stops at the first match, so later messages of the same type do not
                // replace it.
                const auto& messages = client.client->messages();
                for (qsizetype i = before; i < messages.size() && found.isNull(); ++i) {
                    if (messages.at(i)->type() == T().type())
                        found = messages.at(i).template staticCast<T>();
                }
                return !found.isNull();
            },
            15000);
        // A timeout is recorded as a failure here, and the null pointer still goes back to the
        // caller, who has to check it before reading the response.
        if (found.isNull())
            ADD_FAILURE() << "no " << T().type().name().toStdString() << " to " << request.toString().toStdString();
        return found;
    }

    // The request served as the Web API serves it: the facade's handler, no connection and no
    // permission check.
    QSharedPointer<Response> responseViaFacade(const Request& request, qint64 userId)
    {
        RequestHandler* handler = m_processor->tryCreateRequestHandler(request, userId, QByteArray(32, 's'));
        if (handler == nullptr) {
            ADD_FAILURE() << "no handler for " << request.type().name().toStdString();
            return {};
        }
        // Shared with the connection, which may outlive a failed wait.
        auto response = QSharedPointer<QSharedPointer<Response>>::create();
        // Connected before the handler starts, so that a response created during the start is not
        // missed. The handler hands over a raw pointer, and reset() makes the shared pointer its
        // owner.
        QObject::connect(handler, &RequestHandler::responseCreated,
                         [response](Response* created) { response->reset(created); });
        handler->startAndDeleteLater();
        EXPECT_TRUE(waitFor([&] { return !response->isNull(); }, 15000));
        // Still null after a failed wait, so callers must check it.
        return *response;
    }

    template <typename T>
    QSharedPointer<T> answerViaFacade(const Request& request, qint64 userId)
    {
        const QSharedPointer<Response> response = responseViaFacade(request, userId);
        // staticCast() verifies nothing at run time, so the type has to be compared before the
        // cast.
        if (response.isNull() || response->type() != T().type()) {
            ADD_FAILURE() << "no " << T().type().name().toStdString() << " to " << request.toString().toStdString();
            return {};
        }
        return response.template staticCast<T>();
    }

    static qsizetype indexOf(const Client& client, NetworkMessageType type,
                             const std::function<bool(const NetworkMessage&)>& matches)
    {
        // Gives the position of the first match in order of arrival, so two results on one
        // connection tell which message came first. With no match the result is -1, which is lower
        // than any position and must be ruled out before comparing.
        const auto& messages = client.client->messages();
        for (qsizetype i = 0; i < messages.size(); ++i) {
            if (messages.at(i)->type() == type && matches(*messages.at(i)))
                return i;
        }
        return -1;
    }
};

TEST_F(TextMessageRequestTest, CreateAnswersTheNewIdAfterEveryMemberHasTheEventAndStoresNoForeignReactionsOrReadTimes)
{
    startServer();
    const Client member = connectClient(Member);
    const Client other = connectClient(OtherMember);
    TextMessageProperties sent;
    // The request carries a reaction and a read time in another user's name. The server has to
    // drop both but keep the priority from the same properties.
    sent.textMessageUserReactions().toggleUserReaction(OtherMember, QStringLiteral("+1"));
    sent.textMessageReadTimestamps().insert(OtherMember, 5);
    sent.setPriority(TextMessagePriority::High);

    // The server stamps the time itself, so the test can only require that it lies between these
    // two readings of the clock.
    const qint64 before = nowMillis();
    const auto response = answer<CreateTextMessageResponse>(
        member, CreateTextMessageRequest(11, Room, 0, TextMessageType::Regular, TextMarkupType::TextPlain,
                                         QStringLiteral("hello"), sent.toByteArray()));
    const qint64 after = nowMillis();
    ASSERT_NE(response, nullptr);
    EXPECT_FALSE(response->error().hasError());
    const qint64 createdId = response->createdTextMessageId();
    ASSERT_GT(createdId, 0);

    const TextMessage created = stored(createdId);
    ASSERT_FALSE(created.isNull());
    EXPECT_EQ(created.userId(), Member);
    EXPECT_EQ(created.text(), QStringLiteral("hello"));
    EXPECT_EQ(created.properties().priority(), TextMessagePriority::High);
    EXPECT_TRUE(created.properties().textMessageUserReactions().isEmpty());
    const QMap<qint64, qint64> readTimes = created.properties().textMessageReadTimestamps().userIdToReadUtcMillisMap();
    // Creating a message counts as reading it: the author is the only user with a read time, and
    // the forged entry with time 5 is gone.
    ASSERT_EQ(readTimes.keys(), QList<qint64>{Member});
    EXPECT_GE(readTimes.value(Member), before);
    EXPECT_LE(readTimes.value(Member), after);

    // The cast relies on indexOf() comparing the message type before it calls this function.
    const auto isCreated = [createdId](const NetworkMessage& message) {
        return static_cast<const TextMessageCreatedEvent&>(message).textMessage().textMessageId() == createdId;
    };
    const qsizetype authorEvent = indexOf(member, NetworkMessageType::TextMessageCreatedEvent, isCreated);
    const qsizetype authorResponse =
        indexOf(member, NetworkMessageType::CreateTextMessageResponse, [](const NetworkMessage&) { return true; });
    // Without this check a missing event would pass the comparison below, since -1 is less than
    // the position of the response.
    ASSERT_GE(authorEvent, 0);
    EXPECT_LT(authorEvent, authorResponse);
    // This event travels over another connection, and the author's response says nothing about
    // when it arrives there. It has to be waited for, unlike the author's own event.
    EXPECT_TRUE(waitFor([&] { return indexOf(other, NetworkMessageType::TextMessageCreatedEvent, isCreated) >= 0; }));
}

TEST_F(TextMessageRequestTest, ACommentOnAMissingOrForeignParentAndARefusedCreateAnswerMinusOneAndStoreNothing)
{
    startServer();
    const Client member = connectClient(Member);
    struct Case
    {
        const char* label;
        qint64 roomId;
        qint64 parentId;
        QString errorText;
    };
    // 110 lies in room 11, of which the member is a member too.
    const QList<Case> cases = {
        {"missing parent", Room, 999, QStringLiteral("TextMessage not found by textMessageId=999.")},
        {"parent of another room", Room, 110, QStringLiteral("TextMessage not found by textMessageId=110.")},
        {"room the engine does not know", 999, 0, QString()},
    };
    for (const Case& c : cases) {
        // Counted anew for every case, so that a refused create which still stored something is
        // noticed in its own row.
        const qint64 count = textMessages()->textMessageCount();
        const CreateTextMessageRequest request(21, c.roomId, c.parentId, TextMessageType::Regular,
                                               TextMarkupType::TextPlain, QStringLiteral("reply"), QByteArray());
        // The permission table refuses an unknown room before any handler runs.
        const auto response = c.roomId == Room ? answer<CreateTextMessageResponse>(member, request)
                                               : answerViaFacade<CreateTextMessageResponse>(request, Member);
        ASSERT_NE(response, nullptr) << c.label;
        // The id -1 is the sign of failure in all three rows. The unknown room gives an empty
        // error text, so a client cannot rely on the text alone.
        EXPECT_EQ(response->createdTextMessageId(), -1) << c.label;
        EXPECT_EQ(response->error().errorText(), c.errorText) << c.label;
        EXPECT_EQ(textMessages()->textMessageCount(), count) << c.label;
    }
    // A parent of the same room is accepted.
    const auto comment = answer<CreateTextMessageResponse>(
        member, CreateTextMessageRequest(22, Room, 104, TextMessageType::Regular, TextMarkupType::TextPlain,
                                         QStringLiteral("reply"), QByteArray()));
    ASSERT_NE(comment, nullptr);
    EXPECT_EQ(stored(comment->createdTextMessageId()).parentTextMessageId(), 104);
}

TEST_F(TextMessageRequestTest, UpdateKeepsStoredReactionsMakesItUnreadAndTellsTheOtherMember)
{
    startServer();
    const Client member = connectClient(Member);
    const Client other = connectClient(OtherMember);
    rewrite(100, [](TextMessage* textMessage) {
        textMessage->properties().textMessageUserReactions().toggleUserReaction(OtherMember, QStringLiteral("ok"));
        textMessage->properties().textMessageReadTimestamps().insert(OtherMember, 1700000000000);
    });
    // Taken after the rewrite, so the old state already holds the other member's reaction "ok",
    // which the update must leave in place.
    const TextMessage old = stored(100);
    // The sent reaction and read time must be ignored, while the issue status must be taken over.
    // This shows that the properties are merged field by field and not stored as they arrive.
    TextMessageProperties sent;
    sent.textMessageUserReactions().toggleUserReaction(Member, QStringLiteral("bad"));
    sent.textMessageReadTimestamps().insert(OtherMember, 7);
    sent.setIssueStatus(IssueStatus::Done);

    const qint64 before = nowMillis();
    // Type, markup and text are sent back unchanged, so whatever differs afterwards comes from the
    // properties or from the server's own stamps.
    const auto response = answer<UpdateTextMessageResponse>(
        member, UpdateTextMessageRequest(31, 100, old.textMessageType(), old.textMarkupType(), old.text(),
                                         sent.toByteArray()));
    const qint64 after = nowMillis();
    ASSERT_NE(response, nullptr);
    EXPECT_FALSE(response->error().hasError());
    EXPECT_EQ(response->updatedTextMessageId(), 100);

    const TextMessage updated = stored(100);
    EXPECT_EQ(updated.text(), old.text());
    EXPECT_EQ(updated.properties().textMessageUserReactions(), old.properties().textMessageUserReactions());
    EXPECT_EQ(updated.properties().issueStatus(), IssueStatus::Done);
    const QMap<qint64, qint64> readTimes = updated.properties().textMessageReadTimestamps().userIdToReadUtcMillisMap();
    // The other member's read time is removed, which makes the message unread for him again. The
    // editor gets a new one, because he knows the text he has just sent.
    ASSERT_EQ(readTimes.keys(), QList<qint64>{Member});
    // All three stamps have to fall within the request: the editor's read time, the time of the
    // last edit and the time of the last modification.
    for (qint64 time : {readTimes.value(Member), updated.properties().lastEditedUtcMillis(),
                        updated.lastModifiedUtcMillis()}) {
        EXPECT_GE(time, before);
        EXPECT_LE(time, after);
    }
    EXPECT_TRUE(waitFor([&] {
        return indexOf(other, NetworkMessageType::TextMessageChangedEvent, [](const NetworkMessage& message) {
                   return static_cast<const TextMessageChangedEvent&>(message).textMessage().textMessageId() == 100;
               }) >= 0;
    }));
}

TEST_F(TextMessageRequestTest, UnknownIdsOfUpdateAndDelete)
{
    startServer();
    const qint64 count = textMessages()->textMessageCount();
    // Kept to show that requests for an unknown id leave a neighbouring message untouched, which
    // the message count alone would not prove.
    const TextMessage before = stored(100);
    // The permission table refuses unknown ids over a connection; the Web API reaches the handlers.
    const auto update = answerViaFacade<UpdateTextMessageResponse>(
        UpdateTextMessageRequest(41, 4242, TextMessageType::Regular, TextMarkupType::TextPlain, QStringLiteral("x"),
                                 QByteArray()),
        Member);
    ASSERT_NE(update, nullptr);
    EXPECT_EQ(update->updatedTextMessageId(), -1);
    EXPECT_EQ(update->error().errorText(), QStringLiteral("TextMessage not found by textMessageId=4242."));

    const auto deleted = answerViaFacade<DeleteTextMessageResponse>(DeleteTextMessageRequest(42, 4242), Member);
    ASSERT_NE(deleted, nullptr);
    // Deleting an unknown id is answered without an error, while updating one is answered with a
    // not-found text.
    EXPECT_FALSE(deleted->error().hasError());
    EXPECT_EQ(textMessages()->textMessageCount(), count);
    EXPECT_EQ(stored(100), before);

    // A known one goes with its comment.
    const Client member = connectClient(Member);
    const auto known = answer<DeleteTextMessageResponse>(member, DeleteTextMessageRequest(43, 100));
    ASSERT_NE(known, nullptr);
    EXPECT_FALSE(known->error().hasError());
    EXPECT_TRUE(stored(100).isNull());
    // Message 106 is the comment on 100, so deleting the parent has to remove it too.
    EXPECT_TRUE(stored(106).isNull());
}

TEST_F(TextMessageRequestTest, SettersChangeTheirFieldAndAnswerTheirNotFoundText)
{
    startServer();
    const Client member = connectClient(Member);
    // Each row builds its request for a given id, so the same setter runs once with the missing id
    // 42 and once with message 100. The not-found texts are compared exactly: those for assignees
    // and reaction end with a full stop, the others do not.
    struct Case
    {
        const char* label;
        std::function<QSharedPointer<Request>(qint64 textMessageId)> request;
        QString notFoundText;
        std::function<bool(const TextMessage&)> isChanged;
        bool keepsOtherReadTime;
    };
    // Start in milliseconds since the epoch and length in milliseconds, here one hour.
    const DateTimeDuration meeting(1800000000000, 3600000);
    const QList<Case> cases = {
        {"issue status",
         [](qint64 id) { return QSharedPointer<Request>(new SetIssueStatusRequest(1, id, IssueStatus::Done)); },
         QStringLiteral("TextMessage not found by textMessageId=42"),
         [](const TextMessage& m) { return m.properties().issueStatus() == IssueStatus::Done; }, false},
        {"issue type",
         [](qint64 id) { return QSharedPointer<Request>(new SetIssueTypeRequest(1, id, IssueType::Bug)); },
         QStringLiteral("TextMessage not found by textMessageId=42"),
         [](const TextMessage& m) { return m.properties().issueType() == IssueType::Bug; }, false},
        {"priority",
         [](qint64 id) {
             return QSharedPointer<Request>(new SetTextMessagePriorityRequest(1, id, TextMessagePriority::High));
         },
         QStringLiteral("TextMessage not found by textMessageId=42"),
         [](const TextMessage& m) { return m.properties().priority() == TextMessagePriority::High; }, false},
        {"meeting",
         [meeting](qint64 id) {
             return QSharedPointer<Request>(new SetMeetingDateTimeDurationRequest(1, id, meeting));
         },
         QStringLiteral("TextMessage not found by textMessageId=42"),
         [meeting](const TextMessage& m) { return m.properties().dateTimeDuration() == meeting; }, false},
        {"message type",
         [](qint64 id) {
             return QSharedPointer<Request>(new SetTextMessageTypeRequest(1, id, TextMessageType::Issue));
         },
         QStringLiteral("TextMessage not found by textMessageId=42"),
         [](const TextMessage& m) { return m.textMessageType() == TextMessageType::Issue; }, false},
        {"assignees",
         [](qint64 id) {
             return QSharedPointer<Request>(new SetIssueAssigneesRequest(1, id, FlatSet<qint64>{1, 5}));
         },
         QStringLiteral("TextMessage not found by textMessageId=42."),
         [](const TextMessage& m) { return m.properties().issueAssignees() == FlatSet<qint64>{1, 5}; }, false},
        {"reaction",
         [](qint64 id) {
             return QSharedPointer<Request>(new SetTextMessageUserReactionRequest(1, id, QStringLiteral("+1")));
         },
         QStringLiteral("TextMessage not found by textMessageId=42."),
         [](const TextMessage& m) {
             // Both size checks are needed: the list has to hold one group with one entry, so a
             // duplicate or a leftover reaction fails too.
             const TextMessageUserReactions& reactions = m.properties().textMessageUserReactions();
             return reactions.size() == 1 && reactions.first().size() == 1 &&
                    reactions.first().first().userId() == Member &&
                    reactions.first().first().reactionText() == QStringLiteral("+1");
         },
         true},
    };
    // Raised by one in every pass, so a value left over from an earlier row cannot be mistaken for
    // the current one. The reaction, in the seventh row, has to keep 1700000000007.
    qint64 otherReadTime = 1700000000000;
    for (const Case& c : cases) {
        // An unchanged count shows that the not-found path writes nothing at all to the database,
        // not just nothing to this message.
        const qint64 count = databaseChangeCount();
        const QSharedPointer<Response> notFound = responseViaFacade(*c.request(42), Member);
        ASSERT_NE(notFound, nullptr) << c.label;
        EXPECT_EQ(notFound->error().errorText(), c.notFoundText) << c.label;
        EXPECT_EQ(databaseChangeCount(), count) << c.label;

        ++otherReadTime;
        // Set again for each row, because the setter of the row before may have removed it. The
        // assertion after it makes sure that a later absence is the work of the request.
        textMessages()->setTextMessageReadTimestamps(OtherMember, {{100, otherReadTime}});
        ASSERT_TRUE(stored(100).properties().textMessageReadTimestamps().contains(OtherMember)) << c.label;
        const qint64 before = nowMillis();
        const QSharedPointer<Request> request = c.request(100);
        const auto received = exchange(member.client, *request);
        const qint64 after = nowMillis();
        // The whole exchange has to consist of the response. A change event sent to the requester
        // as well would fail here.
        ASSERT_EQ(received.size(), 1) << c.label;
        ASSERT_TRUE(received.first()->isResponse()) << c.label;
        EXPECT_FALSE(received.first().staticCast<Response>()->error().hasError()) << c.label;

        const TextMessage changed = stored(100);
        EXPECT_TRUE(c.isChanged(changed)) << c.label << ": " << changed.toString().toStdString();
        EXPECT_GE(changed.lastModifiedUtcMillis(), before) << c.label;
        EXPECT_LE(changed.lastModifiedUtcMillis(), after) << c.label;
        const QMap<qint64, qint64> readTimes =
            changed.properties().textMessageReadTimestamps().userIdToReadUtcMillisMap();
        // A reaction leaves the message read for the other member. The other six setters make it
        // unread for him and leave only the requester's own read time.
        EXPECT_EQ(readTimes.contains(OtherMember), c.keepsOtherReadTime) << c.label;
        if (c.keepsOtherReadTime)
            EXPECT_EQ(readTimes.value(OtherMember), otherReadTime) << c.label;
        else
            EXPECT_EQ(readTimes.keys(), QList<qint64>{Member}) << c.label;
    }
}

TEST_F(TextMessageRequestTest, MessageTypeDefaults)
{
    startServer();
    const Client member = connectClient(Member);
    const DateTimeDuration earlier(1600000000000, 60000);
    // Gives the message an old meeting time and two assignees, so it can be seen which of them a
    // change of type replaces and which it keeps.
    rewrite(100, [&](TextMessage* textMessage) {
        textMessage->properties().setDateTimeDuration(earlier);
        textMessage->properties().setIssueAssignees(FlatSet<qint64>{1, 5});
    });

    qint64 before = nowMillis();
    ASSERT_NE(answer<SetTextMessageTypeResponse>(member, SetTextMessageTypeRequest(1, 100, TextMessageType::Meeting)),
              nullptr);
    qint64 after = nowMillis();
    TextMessage changed = stored(100);
    EXPECT_EQ(changed.textMessageType(), TextMessageType::Meeting);
    // Turning the message into a meeting sets the start to the current time and the length to
    // 1800000 ms, which is 30 minutes. The earlier 60000 ms do not survive, but the assignees do.
    EXPECT_GE(changed.properties().dateTimeDuration().dateTimeUtcMillis(), before);
    EXPECT_LE(changed.properties().dateTimeDuration().dateTimeUtcMillis(), after);
    EXPECT_EQ(changed.properties().dateTimeDuration().durationMillis(), 1800000);
    EXPECT_EQ(changed.properties().issueAssignees(), (FlatSet<qint64>{1, 5}));

    // Over a message that already is a meeting, as the permission table lets only the Web API do.
    rewrite(100, [&](TextMessage* textMessage) { textMessage->properties().setDateTimeDuration(earlier); });
    before = nowMillis();
    ASSERT_NE(answerViaFacade<SetTextMessageTypeResponse>(SetTextMessageTypeRequest(2, 100, TextMessageType::Meeting),
                                                          Member),
              nullptr);
    after = nowMillis();
    changed = stored(100);
    // The old start of 1600000000000 was put back before this request, so only a start set anew
    // can lie within these bounds. Setting the type is not skipped when the message already has
    // it.
    EXPECT_GE(changed.properties().dateTimeDuration().dateTimeUtcMillis(), before);
    EXPECT_LE(changed.properties().dateTimeDuration().dateTimeUtcMillis(), after);
    const DateTimeDuration meeting = changed.properties().dateTimeDuration();

    ASSERT_NE(answer<SetTextMessageTypeResponse>(member, SetTextMessageTypeRequest(3, 100, TextMessageType::Issue)),
              nullptr);
    changed = stored(100);
    EXPECT_EQ(changed.textMessageType(), TextMessageType::Issue);
    // Becoming an issue replaces the assignees 1 and 5 with the requester alone, and leaves the
    // meeting time as it was.
    EXPECT_EQ(changed.properties().issueAssignees(), FlatSet<qint64>{Member});
    EXPECT_EQ(changed.properties().dateTimeDuration(), meeting);

    ASSERT_NE(answer<SetTextMessageTypeResponse>(member, SetTextMessageTypeRequest(4, 100, TextMessageType::Regular)),
              nullptr);
    changed = stored(100);
    EXPECT_EQ(changed.textMessageType(), TextMessageType::Regular);
    // Going back to a regular message clears nothing: both the assignee and the meeting time stay
    // stored.
    EXPECT_EQ(changed.properties().issueAssignees(), FlatSet<qint64>{Member});
    EXPECT_EQ(changed.properties().dateTimeDuration(), meeting);
}

TEST_F(TextMessageRequestTest, AReactionTwiceRemovesItAndAnotherTextReplacesIt)
{
    startServer();
    const Client member = connectClient(Member);
    rewrite(104, [](TextMessage* textMessage) {
        textMessage->properties().textMessageUserReactions().toggleUserReaction(OtherMember, QStringLiteral("+1"));
    });
    // Collects the texts of one user over all groups. If a replaced reaction stayed behind in its
    // old group, the list would have two entries and the comparison would fail.
    const auto reactionsOf = [this](qint64 userId) {
        QStringList texts;
        const TextMessage textMessage = stored(104);
        for (const TextMessageUserReactionList& group : textMessage.properties().textMessageUserReactions()) {
            for (const TextMessageUserReaction& reaction : group) {
                if (reaction.userId() == userId)
                    texts.append(reaction.reactionText());
            }
        }
        return texts;
    };
    // Each step gives the text sent and what the member should have afterwards. The first "+1"
    // adds it, the second removes it, the third adds it again, and "heart" then takes its place
    // instead of standing beside it.
    const QList<QPair<QString, QStringList>> steps = {
        {QStringLiteral("+1"), {QStringLiteral("+1")}},
        {QStringLiteral("+1"), {}},
        {QStringLiteral("+1"), {QStringLiteral("+1")}},
        {QStringLiteral("heart"), {QStringLiteral("heart")}},
    };
    for (const auto& step : steps) {
        const auto response =
            answer<SetTextMessageUserReactionResponse>(member, SetTextMessageUserReactionRequest(1, 104, step.first));
        ASSERT_NE(response, nullptr);
        EXPECT_FALSE(response->error().hasError());
        EXPECT_EQ(reactionsOf(Member), step.second) << step.first.toStdString();
        // The other member used the same "+1" from the start, so removing the member's reaction
        // must not take the whole group away.
        EXPECT_EQ(reactionsOf(OtherMember), QStringList{QStringLiteral("+1")});
    }
}

TEST_F(TextMessageRequestTest, ReadTimesAreNowOrTheSentTimesWithinTheirBounds)
{
    startServer();
    const Client member = connectClient(Member);
    // A missing entry reads as 0, which is below every lower bound used here, so it fails the
    // checks without a separate test.
    const auto readTimeOf = [this](qint64 textMessageId) {
        return stored(textMessageId).properties().textMessageReadTimestamps().userIdToReadUtcMillisMap().value(Member);
    };

    qint64 before = nowMillis();
    // An empty list of times means now for every id in the request.
    ASSERT_NE(answer<SetTextMessagesReadTimestampsResponse>(
                  member, SetTextMessagesReadTimestampsRequest(1, {104, 110, 111}, {})),
              nullptr);
    qint64 after = nowMillis();
    for (qint64 id : {104, 110, 111}) {
        EXPECT_GE(readTimeOf(id), before) << id;
        EXPECT_LE(readTimeOf(id), after) << id;
    }

    // The lowest read time the server accepts, in milliseconds since the epoch. It has to agree
    // with the server's own limit, since an earlier time is raised to exactly this value.
    const qint64 earliest = 1658610000000;
    before = nowMillis();
    // Times are paired with ids by position. For 104 the time lies an hour ahead and is cut to
    // now, for 110 the time 1 is raised to the earliest, and 111 appears twice, where the second
    // entry, also the later time, has to stand.
    ASSERT_NE(answer<SetTextMessagesReadTimestampsResponse>(
                  member, SetTextMessagesReadTimestampsRequest(2, {104, 110, 111, 111},
                                                               {nowMillis() + 3600000, 1, earliest + 1000,
                                                                earliest + 2000})),
              nullptr);
    after = nowMillis();
    EXPECT_GE(readTimeOf(104), before);
    EXPECT_LE(readTimeOf(104), after);
    // The first request had already stored the current time for these messages, so a sent time may
    // move a read time backwards.
    EXPECT_EQ(readTimeOf(110), earliest);
    EXPECT_EQ(readTimeOf(111), earliest + 2000);
}

TEST_F(TextMessageRequestTest, PageReadsGiveTheEngineReadsWithCommentCountsAndAttachments)
{
    // Room 10: 100 (file 200, comment 106), 104 (comments 130..132, file 201 on 104 and 202 on
    // 130), 120..127 (comment 135 of 120).
    storeTexts(Room, 120, 8);
    storeTexts(Room, 130, 3, 104);
    storeTexts(Room, 135, 1, 120);
    storeAttachment(201, 104, Room);
    storeAttachment(202, 130, Room);
    // Messages without an entry are looked up with value() and so count as 0 comments or as having
    // no files.
    const QMap<qint64, int> commentCounts = {{100, 1}, {104, 3}, {120, 1}};
    const QMap<qint64, QList<qint64>> attachmentIds = {{100, {200}}, {104, {201}}, {130, {202}}};
    startServer();
    const Client member = connectClient(Member);

    struct Case
    {
        qint64 parentId;
        qint64 boundaryId;
        int limit;
    };
    // The limit 2147483647 is the largest int, so adding even one to it on the way would overflow.
    // Boundary 0 lies below every id, and the rows with parent 104 read its comments instead of
    // the room's top level.
    const QList<Case> cases = {
        {0, 123, 3}, {0, 123, 2147483647}, {0, 0, 2147483647}, {104, 131, 2147483647}, {104, 130, 1},
    };
    for (const Case& c : cases) {
        // The expected pages come from the engine itself. The test therefore checks that the
        // handler passes its arguments on and adds the right extras, not the paging rule as such.
        const TextMessageSet previous =
            textMessages()->previousTextMessagesInRoom(Room, c.parentId, c.boundaryId, c.limit);
        const TextMessageSet next = textMessages()->nextTextMessagesInRoom(Room, c.parentId, c.boundaryId, c.limit);
        // If both directions gave the same ids, a handler that ignored the direction would pass
        // the row unnoticed.
        EXPECT_NE(idsOf(previous), idsOf(next)) << c.parentId << " " << c.boundaryId;
        for (const MessageFetchDirection direction : {MessageFetchDirection::Previous, MessageFetchDirection::Next}) {
            const TextMessagesInRoomRequest request(1, Room, c.parentId, c.boundaryId, c.limit, direction);
            const std::string label = request.toString().toStdString();
            // The parent does not travel on the wire; the Web API passes it.
            const auto response = c.parentId == 0 ? answer<TextMessagesInRoomResponse>(member, request)
                                                  : answerViaFacade<TextMessagesInRoomResponse>(request, Member);
            ASSERT_NE(response, nullptr) << label;
            EXPECT_EQ(response->roomId(), Room) << label;
            EXPECT_EQ(response->parentMessageId(), c.parentId) << label;
            const TextMessageSet& expected = direction == MessageFetchDirection::Next ? next : previous;
            EXPECT_EQ(idsOf(response->textMessages()), idsOf(expected)) << label;
            QMap<qint64, int> expectedCounts;
            QList<qint64> expectedAttachments;
            for (const TextMessage& textMessage : expected) {
                // Every message of the page gets an entry, also with a count of 0, so an answer
                // that leaves out messages without comments fails.
                expectedCounts.insert(textMessage.textMessageId(), commentCounts.value(textMessage.textMessageId()));
                // Appended in the order of the messages, so the attachments have to arrive in that
                // order too.
                expectedAttachments += attachmentIds.value(textMessage.textMessageId());
            }
            EXPECT_EQ(response->commentCountByMessageId(), expectedCounts) << label;
            EXPECT_EQ(idsOf(response->attachments()), expectedAttachments) << label;
        }
    }

    for (const auto& [afterId, limit] : QList<QPair<qint64, int>>{{0, 2147483647}, {120, 3}, {99, 2}}) {
        const auto latest =
            answer<LatestTextMessagesInRoomResponse>(member, LatestTextMessagesInRoomRequest(2, Room, afterId, limit));
        ASSERT_NE(latest, nullptr);
        const TextMessageSet expected = textMessages()->latestTextMessagesInRoom(Room, afterId, limit);
        // Two empty lists would compare as equal, so a row that finds nothing would prove nothing.
        EXPECT_FALSE(expected.isEmpty()) << afterId;
        EXPECT_EQ(latest->roomId(), Room);
        EXPECT_EQ(idsOf(latest->textMessages()), idsOf(expected)) << afterId;
        QList<qint64> expectedAttachments;
        for (const TextMessage& textMessage : expected)
            expectedAttachments += attachmentIds.value(textMessage.textMessageId());
        EXPECT_EQ(idsOf(latest->attachments()), expectedAttachments) << afterId;
    }
}

TEST_F(TextMessageRequestTest, ABundleHoldsAtMostAThousandMessagesOfTheRequesterRooms)
{
    // The member belongs to rooms 20 and 21 with 850 messages each, which is more than a thousand
    // together but less in either alone. Room 22 exists and has messages, but he is not in it.
    storeRoomOf(20, {Member});
    storeRoomOf(21, {Member});
    storeRoomOf(22, {OtherMember});
    storeTexts(20, 1000, 850);
    storeTexts(21, 3000, 850);
    storeTexts(22, 5000, 5);
    startServer();
    const Client member = connectClient(Member);

    auto bundle = answer<TextMessageBundleResponse>(member, TextMessageBundleRequest(1, {{20, 1050}, {21, 3010}}));
    ASSERT_NE(bundle, nullptr);
    // Each start id is included. Room 20 gives 1050 to 1849, which is 800 messages, and leaves 200
    // of the thousand for room 21, which therefore ends at 3209 although its ids go on to 3849.
    EXPECT_EQ(idsOf(bundle->textMessages()), idRange(1050, 1849) + idRange(3010, 3209));

    // Room 10 from its first id (with its file); room 20 from above its last id.
    bundle = answer<TextMessageBundleResponse>(member, TextMessageBundleRequest(2, {{Room, 0}, {20, 1850}}));
    ASSERT_NE(bundle, nullptr);
    // Room 20 ends at 1849, so starting at 1850 adds nothing. The comment 106 is in the list, so a
    // bundle carries comments as well as top-level messages.
    EXPECT_EQ(idsOf(bundle->textMessages()), (QList<qint64>{100, 104, 106}));
    EXPECT_EQ(idsOf(bundle->attachments()), QList<qint64>{200});

    // A thousand rooms that are not his, one of them real, add nothing and one line.
    QMap<qint64, qint64> request = {{Room, 104}, {22, 0}};
    // Adds 999 ids, 100000 to 100998. Together with room 22 that makes the 1000 foreign rooms of
    // the expected log line.
    for (qint64 roomId = 100000; roomId < 100999; ++roomId)
        request.insert(roomId, 0);
    // Created just before the request, so that the count of warnings covers this request alone.
    LogCapture log;
    bundle = answer<TextMessageBundleResponse>(member, TextMessageBundleRequest(3, request));
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(idsOf(bundle->textMessages()), (QList<qint64>{104, 106}));
    const QStringList lines =
        log.messages(QtWarningMsg).filter(QStringLiteral("Attempt to retrieve TextMessage-s from not own room:"));
    // One line for the whole request keeps a long list of foreign rooms from flooding the log. It
    // names 22, the lowest of them, which comes first in the ordered map.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines.first(), QStringLiteral("Attempt to retrieve TextMessage-s from not own room: 22 "
                                            "(1000 such rooms in the request)"));
}

// Walks down the steps by which a client finds what it lacks: one checksum for each room, then
// checksums of the pages in a room, then the modification times in a range of ids, and last the
// messages by id. Each step is needed only where the one before it differs, and each is checked
// against digests computed here.
TEST_F(TextMessageRequestTest, TheSynchronisationLadder)
{
    // A user of its own, whose only rooms are the two stored here, lets the test compare the whole
    // map of summaries and not just a part of it.
    storeUsers({6});
    storeRoomOf(30, {6});
    storeRoomOf(31, {6});
    storeTexts(31, 400, 25);
    startServer();
    const Client syncer = connectClient(6);
    const Client outsider = connectClient(Outsider);

    // In ascending order of ids, because the digests depend on the order of the entries. The times
    // are read back from the engine, so they are the ones the server works with.
    QList<QPair<qint64, qint64>> entries;
    for (qint64 id = 400; id < 425; ++id)
        entries.append({id, stored(id).lastModifiedUtcMillis()});
    const QByteArray emptyDigest = QCryptographicHash::hash(QByteArray(), QCryptographicHash::Sha1);

    auto summaries = answer<TextMessageSummaryChecksumsResponse>(outsider, TextMessageSummaryChecksumsRequest(1, 10));
    ASSERT_NE(summaries, nullptr);
    EXPECT_TRUE(summaries->roomIdToChecksumMap().isEmpty());

    // With a page size of 10 the 25 entries make pages of 10, 10 and 5. The last mid() has no
    // length and takes whatever is left.
    const QList<QByteArray> pageDigests = {sha1OfEntries(entries.mid(0, 10)), sha1OfEntries(entries.mid(10, 10)),
                                           sha1OfEntries(entries.mid(20))};
    summaries = answer<TextMessageSummaryChecksumsResponse>(syncer, TextMessageSummaryChecksumsRequest(2, 10));
    ASSERT_NE(summaries, nullptr);
    // A room's summary is the SHA-1 over the joined raw page digests, here 3 times 20 bytes, and
    // not over the entries themselves. It therefore depends on the page size, which both sides
    // have to agree on. An empty room has no pages and gives the digest of no bytes.
    const QMap<qint64, QByteArray> expectedSummaries = {
        {30, emptyDigest},
        {31, QCryptographicHash::hash(pageDigests.join(), QCryptographicHash::Sha1)}};
    EXPECT_EQ(summaries->roomIdToChecksumMap(), expectedSummaries);

    auto pages = answer<TextMessagePagesResponse>(syncer, TextMessagePagesRequest(3, 31, 10));
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->roomId(), 31);
    ASSERT_EQ(pages->textMessagePages().size(), 3);
    // First and last id of each page, both included.
    const QList<QPair<qint64, qint64>> bounds = {{400, 409}, {410, 419}, {420, 424}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pages->textMessagePages().at(i).firstId(), bounds.at(i).first) << i;
        EXPECT_EQ(pages->textMessagePages().at(i).lastId(), bounds.at(i).second) << i;
        EXPECT_EQ(pages->textMessagePages().at(i).checksum(), pageDigests.at(i)) << i;
    }
    // A page size of zero or below works as 1 and gives 25 pages of a single message. The page at
    // index 7 then holds only id 407.
    for (int pageSize : {0, -3}) {
        pages = answer<TextMessagePagesResponse>(syncer, TextMessagePagesRequest(4, 31, pageSize));
        ASSERT_NE(pages, nullptr);
        ASSERT_EQ(pages->textMessagePages().size(), 25) << pageSize;
        EXPECT_EQ(pages->textMessagePages().at(7).firstId(), 407) << pageSize;
        EXPECT_EQ(pages->textMessagePages().at(7).checksum(), sha1OfEntries(entries.mid(7, 1))) << pageSize;
    }
    // A room without messages gives an empty list, not one empty page, which fits its summary over
    // no bytes.
    pages = answer<TextMessagePagesResponse>(syncer, TextMessagePagesRequest(5, 30, 10));
    ASSERT_NE(pages, nullptr);
    EXPECT_TRUE(pages->textMessagePages().isEmpty());

    // Both ends of a range count: 405 to 407 gives three entries. The range 425 to 500 starts just
    // past the last id, and 100 to 104 covers messages that exist but lie in room 10, so both give
    // nothing.
    for (const auto& [range, expected] :
         QList<QPair<EntityIdRange, QList<QPair<qint64, qint64>>>>{{EntityIdRange(405, 407), entries.mid(5, 3)},
                                                                    {EntityIdRange(425, 500), {}},
                                                                    {EntityIdRange(100, 104), {}}}) {
        const auto map = answer<TextMessageIdToLastModifiedResponse>(syncer,
                                                                      TextMessageIdToLastModifiedRequest(6, 31, range));
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->roomId(), 31);
        EXPECT_EQ(map->requestedTextMessageIdRange(), range);
        const EntityIdToLastModifiedMap& times = map->textMessageIdToLastModifiedMap();
        // The map is turned into a list of pairs so that it can be compared with the slice of
        // entries, including the order of the ids.
        QList<QPair<qint64, qint64>> received;
        for (auto it = times.cbegin(); it != times.cend(); ++it)
            received.append({it.key(), it.value()});
        EXPECT_EQ(received, expected) << range.toString().toStdString();
    }

    // Message 100 lies in a room the user is not in, and 999 does not exist. Both are left out of
    // the answer, and the other two still come.
    const auto byIds =
        answer<TextMessagesResponse>(syncer, TextMessagesRequest(7, FlatSet<qint64>{100, 401, 403, 999}));
    ASSERT_NE(byIds, nullptr);
    EXPECT_EQ(idsOf(byIds->textMessages()), (QList<qint64>{401, 403}));

    // A room he is not in: the permission table refuses both before a handler runs.
    for (const QSharedPointer<Request>& request :
         {QSharedPointer<Request>(new TextMessagePagesRequest(8, 31, 10)),
          QSharedPointer<Request>(new TextMessageIdToLastModifiedRequest(9, 31, EntityIdRange(0, 1000)))}) {
        // A capture for each request, so the single expected warning can only come from this one.
        LogCapture log;
        const auto received = exchange(outsider.client, *request);
        ASSERT_EQ(received.size(), 1) << request->toString().toStdString();
        // The refusal arrives as a general error event and not as the response type of the
        // request. That is why exchange() is used here: answer() would wait for a response that
        // never comes.
        EXPECT_EQ(received.first()->type(), NetworkMessageType::ServerErrorEvent) << request->toString().toStdString();
        EXPECT_EQ(log.messages(QtWarningMsg).filter(QStringLiteral("Permission denied, operation")).size(), 1);
    }
}

}  // namespace
