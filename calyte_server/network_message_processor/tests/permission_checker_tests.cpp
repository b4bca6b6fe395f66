/*
 * Checks which network messages a requester may send, by calling the permission checker directly
 * on messages built in place. The tables pair a message with a requester and an expected verdict,
 * and their ids refer to the test data that the fixture stores before each test. The first test
 * covers the native verdicts, the second the message types that have no rule, and the third the
 * verdicts for the Web API. There a permission is turned into an outcome, and where a native
 * reason is given, it is compared with the native verdict for the same message too.
 */
#include "PermissionChecker.h"

#include "EngineTestSupport.h"
#include "LogCapture.h"
#include "NetworkMessageClasses.h"
#include "ProcessorTestData.h"
#include "RequestRows.h"

#include <QList>
#include <QSharedPointer>
#include <gtest/gtest.h>

using namespace client_server_protocol;
using network_message_processor_impl::PermissionChecker;
using test_support::LogCapture;
using namespace processor_test;

// Lets GoogleTest print a readable outcome when a comparison fails. It is found by
// argument-dependent lookup, which is why it stands outside the unnamed namespace below.
void PrintTo(const PermissionOutcome& outcome, std::ostream* out)
{
    *out << outcome.toString().toStdString();
}

namespace {

// One row of the native table. The label is printed on failure and is the only hint to the row, so
// keep the labels distinct.
struct Case
{
    const char* label;
    QSharedPointer<NetworkMessage> message;
    qint64 requester;
    Permission expected;
};

// Creates the concrete message but returns the base type, so that messages of different classes
// fit into one table. The arguments go unchanged to the constructor of T.
template <typename T, typename... Args>
QSharedPointer<NetworkMessage> make(Args&&... args)
{
    return QSharedPointer<T>::create(std::forward<Args>(args)...);
}

const Permission granted = Permission::granted();
// Without an argument it stands for a denial that gives no reason. Rows using it thus differ from
// rows expecting, say, a missing membership, although both are refusals.
Permission denied(const QString& reason = QString())
{
    return Permission::denied(reason);
}
const QString adminRequired = QStringLiteral("Admin rights required");
// The denial names the user who lacks the membership, and that is not always the requester: when a
// call is ended, it can be the caller named in the request.
Permission notMember(qint64 userId, qint64 roomId)
{
    return Permission::notMember(userId, roomId, true);
}
Permission textNotFound(qint64 textMessageId)
{
    return Permission::textMessageNotFound(textMessageId);
}
const QString notOwner = QStringLiteral("Requester is not the owner of this text message");

// The parent defaults to 0 for a text that is no comment. Type and markup are fixed, so the
// verdict depends on the room, the parent, the requester and whether the text is empty.
QSharedPointer<NetworkMessage> createText(qint64 roomId, const QString& text, qint64 parentTextMessageId = 0)
{
    return make<CreateTextMessageRequest>(1, roomId, parentTextMessageId, TextMessageType::Regular,
                                          TextMarkupType::TextPlain, text, QByteArray());
}

// File name and last argument are the same in all rows; only the room, the message and the
// requester make a difference.
QSharedPointer<NetworkMessage> createAttachment(qint64 roomId, qint64 textMessageId)
{
    return make<CreateAttachmentRequest>(1, roomId, textMessageId, QStringLiteral("f"), 1);
}

// The new text is fixed. Whether the edit changes the type depends on the stored message:
// MemberText is edited once with Regular, which keeps its type, and once with Issue, which changes
// it.
QSharedPointer<NetworkMessage> updateText(qint64 textMessageId, TextMessageType::Value type)
{
    return make<UpdateTextMessageRequest>(1, textMessageId, type, TextMarkupType::TextPlain, QStringLiteral("new"),
                                          QByteArray());
}

// Stores the users, rooms, texts and files behind names such as Member, OpenRoom and Missing. The
// base class has to be set up first, since its engine and storage are used for that.
class PermissionCheckerTest : public engine_test::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        processor_test::TestData::store(engine(), storage());
    }

    // The requester is bound to the checker when it is constructed, so each check builds its own;
    // nothing carries over from one row to the next.
    Permission check(const NetworkMessage& message, qint64 requester) const
    {
        return PermissionChecker(requester, engine()).checkPermission(message);
    }
};

// Compares whole Permission values and not just granted or denied. A row therefore also fails when
// the refusal is right but comes from another rule, with another reason.
TEST_F(PermissionCheckerTest, EveryRuleOfTheTable)
{
    // Some rows fix which check wins when several could apply. An active administrator is refused
    // the change of his own role but may change another user's. A set of one existing and one
    // missing attachment is refused with the missing id. Ending a call in OpenRoom with Outsider
    // as the caller is refused to Member with a denial that names Outsider. The suspended
    // administrator fails the health request but may list another user's sessions, because that
    // rule looks at the flag and not at the status.
    const QList<Case> cases = {
        // Always granted, also to a user of no room.
        {"presence statuses", make<PresenceStatusesRequest>(1, FlatSet<qint64>{Member}), Outsider, granted},
        {"unhandled invitation", make<SendInviteRequest>(1, OpenRoom, Outsider), Outsider, granted},

        // Active administrators only.
        {"health, active admin", make<ServerHealthRequest>(1), Admin, granted},
        {"health, suspended admin", make<ServerHealthRequest>(1), SuspendedAdmin, denied(adminRequired)},
        {"health, no admin", make<ServerHealthRequest>(1), Member, denied(adminRequired)},
        {"reset server id, no admin", make<ResetServerIdRequest>(1), Member, denied(adminRequired)},

        // One watcher row per argument form.
        {"attachment id, member", make<AttachmentChunkRequest>(1, MemberFile, 0, 3), Member, granted},
        {"attachment id, outsider", make<AttachmentChunkRequest>(1, MemberFile, 0, 3), Outsider,
         notMember(Outsider, OpenRoom)},
        {"attachment set", make<AttachmentsRequest>(1, FlatSet<qint64>{MemberFile, Missing}), Member,
         Permission::attachmentNotFound(Missing)},
        {"room id", make<LatestTextMessagesInRoomRequest>(1, OpenRoom, 0, 50), Outsider,
         notMember(Outsider, OpenRoom)},
        {"typing, member", make<TypingStateBroadcast>(Member, OpenRoom, true, -1, -1), Member, granted},
        {"typing, outsider", make<TypingStateBroadcast>(Outsider, OpenRoom, true, -1, -1), Outsider, denied()},
        {"requester before the flag", make<SetUserAdminRoleRequest>(1, Admin, false), Admin,
         denied(QStringLiteral("You can't enable or disable the admin role for yourself."))},
        {"requester before the flag, other user", make<SetUserAdminRoleRequest>(1, Member, true), Admin, granted},
        {"all statuses and the new one", make<SetUserStatusRequest>(1, Member, UserStatus(UserStatus::Suspended)),
         Member, denied()},
        {"user and room, the user checked", make<AddUserToPublicRoomRequest>(1, Missing, OpenRoom), Admin,
         Permission::denied(QStringLiteral("User is not exists"), Permission::Cause::NotFound,
                            QStringLiteral("No user with id %1.").arg(Missing))},
        {"room, target and flag", make<SetPublicRoomModeratorRequest>(1, OpenRoom, Member, true), Outsider,
         notMember(Outsider, OpenRoom)},
        {"two ids", make<MoveAttachmentToAnotherTextMessageRequest>(1, MemberFile, AdminText), Member, denied()},
        {"no argument", make<CreatePublicRoomRequest>(1, QStringLiteral("new")), Admin, granted},

        // Reading a room and signalling into it take its membership.
        {"text pages, member", make<TextMessagePagesRequest>(1, OpenRoom, 20), Member, granted},
        {"text pages, outsider", make<TextMessagePagesRequest>(1, OpenRoom, 20), Outsider,
         notMember(Outsider, OpenRoom)},
        {"text id map", make<TextMessageIdToLastModifiedRequest>(1, OpenRoom, EntityIdRange(1, 9)), Outsider,
         notMember(Outsider, OpenRoom)},
        {"attachment id map", make<AttachmentIdToLastModifiedRequest>(1, NoFilesRoom, EntityIdRange(1, 9)), Outsider,
         notMember(Outsider, NoFilesRoom)},
        {"key frame", make<KeyFrameForScreenSharingRequiredRequest>(1, OpenRoom, Member), Outsider,
         notMember(Outsider, OpenRoom)},
        {"screen sharing finished, member", make<NotifyScreenSharingFinishedCommand>(OpenRoom), Member, granted},
        {"screen sharing finished, outsider", make<NotifyScreenSharingFinishedCommand>(OpenRoom), Outsider,
         notMember(Outsider, OpenRoom)},

        // Ending a call: a member of its room, who called or whose caller is a member too.
        {"end call, caller", make<EndCallRequest>(1, NoFilesRoom, Member, CallEndReason()), Member, granted},
        {"end call, callee", make<EndCallRequest>(1, OpenRoom, Member, CallEndReason()), Moderator, granted},
        {"end call, outsider", make<EndCallRequest>(1, OpenRoom, Member, CallEndReason()), Outsider,
         notMember(Outsider, OpenRoom)},
        {"end call, outsider as the caller", make<EndCallRequest>(1, OpenRoom, Outsider, CallEndReason()), Outsider,
         notMember(Outsider, OpenRoom)},
        {"end call, caller outside the room", make<EndCallRequest>(1, OpenRoom, Outsider, CallEndReason()), Member,
         notMember(Outsider, OpenRoom)},
        {"end call, caller of another room", make<EndCallRequest>(1, NoFilesRoom, Moderator, CallEndReason()), Member,
         notMember(Moderator, NoFilesRoom)},
        {"room picture, member", make<RoomPictureRequest>(1, NoFilesRoom, 0), Member, granted},
        {"room picture, outsider", make<RoomPictureRequest>(1, NoFilesRoom, 0), Outsider,
         notMember(Outsider, NoFilesRoom)},
        {"checksum progress", make<AttachmentChecksumCalculationProgressBroadcast>(MemberFile, 1), Outsider,
         notMember(Outsider, OpenRoom)},
        {"file info", make<AttachmentFileInfoRequest>(1, MemberFile), Outsider, notMember(Outsider, OpenRoom)},
        {"reaction, member", make<SetTextMessageUserReactionRequest>(1, AdminText, QStringLiteral("+")), Member,
         granted},
        {"reaction, outsider", make<SetTextMessageUserReactionRequest>(1, AdminText, QStringLiteral("+")), Outsider,
         notMember(Outsider, OpenRoom)},
        {"reaction, no message", make<SetTextMessageUserReactionRequest>(1, Missing, QStringLiteral("+")), Member,
         textNotFound(Missing)},

        // Attachments: a message under 15 s old or with an empty text takes them as part of
        // itself (NoFilesRoom refuses files sent into it, not files added to own messages).
        {"attachment at 10 s", createAttachment(NoFilesRoom, TenSecondsText), Member, denied()},
        {"attachment at 15 s", createAttachment(NoFilesRoom, FifteenSecondsText), Member, granted},
        {"attachment, created ahead", createAttachment(NoFilesRoom, AheadText), Member, granted},
        {"attachment, empty text", createAttachment(NoFilesRoom, EmptyText), Member, denied()},
        {"attachment to the last text of one who never wrote", createAttachment(OpenRoom, -1), Moderator,
         textNotFound(-1)},
        {"attachment to another's new text", createAttachment(OpenRoom, AdminText), Member, denied(notOwner)},
        {"attachment to another's new text, moderator", createAttachment(OpenRoom, AdminText), Moderator, granted},
        {"attachment, no message", createAttachment(OpenRoom, Missing), Member, textNotFound(Missing)},

        // New texts: an empty one carries files.
        {"empty text where files are refused", createText(NoFilesRoom, QString()), Member, denied()},
        {"text where files are refused", createText(NoFilesRoom, QStringLiteral("hi")), Member, granted},
        {"empty comment where files are allowed", createText(OpenRoom, QString(), MemberText), Member, granted},
        {"text, outsider", createText(OpenRoom, QStringLiteral("hi")), Outsider,
         Permission::notMember(Outsider, OpenRoom, true, QString())},

        // Edits that keep the type are judged without the type rule.
        {"edit keeping the type", updateText(MemberText, TextMessageType::Regular), Member, granted},
        {"edit changing the type", updateText(MemberText, TextMessageType::Issue), Member, granted},
        {"edit of another's text", updateText(AdminText, TextMessageType::Regular), Member, denied(notOwner)},
        {"edit, no message", updateText(Missing, TextMessageType::Regular), Member, textNotFound(Missing)},

        // Session lists: oneself, or any holder of the administrator flag.
        {"own sessions", make<UserSessionInfosRequest>(1, Member), Member, granted},
        {"another's sessions", make<UserSessionInfosRequest>(1, Outsider), Member, denied()},
        {"another's sessions, admin", make<UserSessionInfosRequest>(1, Member), Admin, granted},
        {"another's sessions, suspended admin", make<UserSessionInfosRequest>(1, Member), SuspendedAdmin, granted},

        {"datagram request", make<UdpPingRequest>(1), Admin, denied(QStringLiteral("Unsupported Protocol"))},
    };
    // Expectations and not assertions, so one failing row does not hide those after it.
    for (const Case& c : cases)
        EXPECT_EQ(check(*c.message, c.requester), c.expected) << c.label;
}

// The requester is an active administrator, to show that the refusal comes from the message type
// and not from a missing right. Each refusal must also leave a warning in the log.
TEST_F(PermissionCheckerTest, TypesTheTableDoesNotListAreRefusedWithAWarning)
{
    // A mix of kinds: requests, an event and a response. A type that is given a rule of its own
    // has to leave this list.
    const QList<QSharedPointer<NetworkMessage>> messages = {
        make<LoginRequest>(5, QStringLiteral("admin"), QStringLiteral("secret"), ClientType(ClientType::LinuxDesktop),
                           QString(), false),
        make<HandshakeRequest>(),
        make<PresenceStatusChangedEvent>(QMap<qint64, PresenceStatus>{{3, PresenceStatus::Available}}),
        make<TextMessagesResponse>(),
    };
    for (const auto& message : messages) {
        // A new capture for each message, so that the log check below sees the warnings of this
        // check alone.
        LogCapture log;
        // Built from the message itself, so the expectation follows a change in how messages are
        // printed. The same text is the logged warning and, behind a prefix, the native reason.
        const QString text = QStringLiteral("Unexpected NetworkMessage: ") + message->toString();
        // The native reason carries the details of the message, while the third argument is a
        // general sentence without them. The Web API table expects that sentence for its
        // unexpected message.
        EXPECT_EQ(check(*message, Admin),
                  Permission::denied(QStringLiteral("PermissionManager: ") + text, Permission::Cause::Forbidden,
                                     QStringLiteral("Permission denied: the server does not expect this request.")))
            << text.toStdString();
        // Comparing the whole list requires exactly one warning: none at all or a second one would
        // both fail.
        EXPECT_EQ(log.messages(QtWarningMsg), QStringList{text});
    }
}

// What the Web API answers for a refusal: its cause as the denying rule found it, and a reason in
// plain words, while the native reason stays what it was.
TEST_F(PermissionCheckerTest, WebApiOutcomesByTheCauseOfTheDenial)
{
    // Holds two expectations for one refusal: the outcome given to the Web API and the reason
    // given natively. They may differ: the text of an outsider is forbidden as a missing
    // membership, while its native reason is empty.
    struct OutcomeCase
    {
        const char* label;
        QSharedPointer<NetworkMessage> message;
        qint64 requester;
        PermissionOutcome expected;
        // The reason of the denial natively; not looked at when null.
        const char* nativeReason;
    };
    // Both wrap plain literals, so the rows show the full sentences and not the code that builds
    // them. Changing the wording of a message means changing these rows.
    const auto notFound = [](const char* text) { return PermissionOutcome::notFound(QString::fromLatin1(text)); };
    const auto forbidden = [](const char* text) { return PermissionOutcome::forbidden(QString::fromLatin1(text)); };
    // These arrays must live as long as the table, because its rows keep only the pointers from
    // constData(). Written inside a row, the temporary array would be gone at the end of the
    // initialisation and the pointer would dangle.
    const QByteArray outsiderOfOpenRoom = notMember(Outsider, OpenRoom).denialReason().toLatin1();
    const QByteArray memberOfMissing = notMember(Member, Missing).denialReason().toLatin1();
    // Room 0 is what the request names when only a parent message is given. The native reason
    // speaks of that room, whereas the Web API answers that message 999 is missing.
    const QByteArray memberOfNone = notMember(Member, 0).denialReason().toLatin1();
    const QByteArray missingText = textNotFound(Missing).denialReason().toLatin1();
    const QByteArray missingAttachment = Permission::attachmentNotFound(Missing).denialReason().toLatin1();
    const QByteArray missingUser = Permission::userNotFound(Missing).denialReason().toLatin1();
    // The same rule can lead to different outcomes. Outsider reading OpenRoom is forbidden, with
    // "user 4 is not a member of room 10", but Member reading room 999 gets not found, since the
    // room itself is missing. In the last column "" means that the native reason must be empty,
    // and nullptr that it is not compared. Rows for read marks, messages by id and private rooms
    // show requests that are granted natively but judged more strictly here.
    const QList<OutcomeCase> cases = {
        {"room of an outsider", make<LatestTextMessagesInRoomRequest>(1, OpenRoom, 0, 50), Outsider,
         forbidden("Permission denied: user 4 is not a member of room 10."), outsiderOfOpenRoom.constData()},
        {"membership of a missing room", make<LatestTextMessagesInRoomRequest>(1, Missing, 0, 50), Member,
         notFound("No room with id 999."), memberOfMissing.constData()},
        {"missing message", updateText(Missing, TextMessageType::Regular), Member, notFound("No message with id 999."),
         missingText.constData()},
        {"missing attachment", make<AttachmentChunkRequest>(1, Missing, 0, 3), Member,
         notFound("No attachment with id 999."), missingAttachment.constData()},
        {"missing user", make<SetUserStatusRequest>(1, Missing, UserStatus(UserStatus::Suspended)), Admin,
         notFound("No user with id 999."), missingUser.constData()},
        {"no administrator", make<ServerHealthRequest>(1), Member, forbidden("Permission denied: Admin rights required."),
         "Admin rights required"},
        {"another's text", updateText(AdminText, TextMessageType::Regular), Member,
         forbidden("Permission denied: Requester is not the owner of this text message."),
         "Requester is not the owner of this text message"},
        // A right a non-member lacks is the membership; natively still without a reason.
        {"text of an outsider", createText(OpenRoom, QStringLiteral("hi")), Outsider,
         forbidden("Permission denied: user 4 is not a member of room 10."), ""},
        {"text into a missing room", createText(Missing, QStringLiteral("hi")), Member, notFound("No room with id 999."), ""},
        // The room of a missing parent is none: the parent is what is missing.
        {"comment of a missing parent", createText(0, QStringLiteral("hi"), Missing), Member,
         notFound("No message with id 999."), ""},
        {"comments of a missing parent",
         make<TextMessagesInRoomRequest>(1, 0, Missing, 0, 20, MessageFetchDirection::Next),
         Member, notFound("No message with id 999."), memberOfNone.constData()},
        // Natively granted to all; the Web API asks for the messages and users they name.
        {"read mark of an outsider", make<SetTextMessagesReadTimestampsRequest>(1, QList<qint64>{AdminText}, QList<qint64>{}),
         Outsider, forbidden("Permission denied: user 4 is not a member of room 10."), outsiderOfOpenRoom.constData()},
        {"read mark of a missing message",
         make<SetTextMessagesReadTimestampsRequest>(1, QList<qint64>{AdminText, Missing}, QList<qint64>{}), Member,
         notFound("No message with id 999."), missingText.constData()},
        {"message of an outsider", make<TextMessagesRequest>(1, FlatSet<qint64>{AdminText}), Outsider,
         forbidden("Permission denied: user 4 is not a member of room 10."), outsiderOfOpenRoom.constData()},
        {"missing message by id", make<TextMessagesRequest>(1, FlatSet<qint64>{Missing}), Member,
         notFound("No message with id 999."), missingText.constData()},
        {"private room with a missing user", make<CreatePrivateRoomRequest>(1, Missing), Member,
         notFound("No user with id 999."), missingUser.constData()},
        {"unexpected message", make<HandshakeRequest>(), Member,
         forbidden("Permission denied: the server does not expect this request."), nullptr},
        {"read mark of a member", make<SetTextMessagesReadTimestampsRequest>(1, QList<qint64>{AdminText}, QList<qint64>{}),
         Member, PermissionOutcome::permitted(), nullptr},
        {"private room with a user", make<CreatePrivateRoomRequest>(1, Outsider), Member, PermissionOutcome::permitted(),
         nullptr},
    };
    // Both verdicts of a row come from the same checker, so they are for the same requester and
    // the same stored data.
    for (const OutcomeCase& c : cases) {
        // Set up before the check because the row with the handshake makes the checker log a
        // warning.
        LogCapture log;
        const PermissionChecker checker(c.requester, engine());
        // This check takes, besides the message, the request row that belongs to the message type;
        // the native check further down needs the message only.
        const Permission permission =
            checker.checkWebApiPermission(*c.message, network_message_processor_impl::requestRowOf(c.message->type()));
        // The outcome wraps a plain native reason into a sentence: "Admin rights required" becomes
        // "Permission denied: Admin rights required.". It is compared before the early exit below,
        // so permitted rows are checked too.
        EXPECT_EQ(PermissionChecker::outcomeOf(permission), c.expected) << c.label;
        // A permitted row has no reason to compare, and the row for the unexpected message leaves
        // its reason out with nullptr.
        if (c.expected.isPermitted() || c.nativeReason == nullptr)
            continue;
        // Qt treats a null and an empty string as equal here, so "" matches a denial without a
        // reason in either form.
        EXPECT_EQ(permission.denialReason(), QString::fromLatin1(c.nativeReason)) << c.label;
        // Natively the same denial, whatever the Web API asks more.
        const Permission native = checker.checkPermission(*c.message);
        // A granted native verdict is no failure: marking the text as read is granted to Outsider
        // natively and forbidden only for the Web API. Where both refuse, they must show the same
        // text, so that a user is told the same by either way.
        if (native.isDenied()) {
            EXPECT_EQ(native.displayText(), permission.displayText()) << c.label;
        }
    }
}

}  // namespace
