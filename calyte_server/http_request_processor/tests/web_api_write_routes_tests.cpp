/*
 * Runs the Web API's writing routes against a server in the test process, by sending raw HTTP
 * requests and comparing the answer with what the engine, the attachment storage and native
 * clients then show. The fixture prepares rooms, a message and two sessions, and keeps a copy of
 * each protocol request handed to its observer. Upload tests steer the timing: a FileCopyHold
 * stops the copy of a posted file, and a hook on the hashed path makes hashing long or makes it
 * fail. Observer and hook are set through static functions, so TearDown has to clear them before
 * the next test.
 */
#include "ArgList.h"
#include "AttachmentEngine.h"
#include "AttachmentFileStorage.h"
#include "CalyteHttpRequestContext.h"
#include "CalyteTestClient.h"
#include "CreateAttachmentRoutine.h"
#include "FileCopierTask.h"
#include "FileCopyHold.h"
#include "HttpToCalyteProtocolRequestHandler.h"
#include "NetworkMessageClasses.h"
#include "RoomEngine.h"
#include "ServerPropertyEngine.h"
#include "TestUtil.h"
#include "TextMessageEngine.h"
#include "UserEngine.h"
#include "WebApiServerFixture.h"
#include "WebClientOptions.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThreadPool>
#include <algorithm>
#include <utility>
#include <memory>

using namespace client_server_protocol;
using http_request_processor_impl::CalyteHttpRequestContext;
using http_request_processor_impl::CreateAttachmentRoutine;
using http_request_processor_impl::HttpToCalyteProtocolRequestHandler;
using test_support::CalyteTestClient;
using test_support::RawHttpClient;
using test_support::RawHttpResponse;
using test_support::waitFor;

namespace {

// Gives the raw digest, the form attachments keep in fileChecksum(). For a Content-SHA1 header it
// has to be turned into hex first.
QByteArray sha1(const QByteArray& data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha1);
}

// One part of a multipart body, listed in the order in which it is to be sent.
struct Part
{
    QByteArray fileName;  // empty: a part without file
    // Copied into the body as it is, so it must not contain the delimiter line "--b52" that the
    // form builders use.
    QByteArray content;
    QByteArray headerLines;  // each ending in CR LF
};

// Larger than one block of the copy, and no two blocks alike.
QByteArray largeContent()
{
    // Left uninitialized because the loop writes each byte. The 17 bytes beyond 3 MiB make the
    // last block a short one.
    QByteArray bytes(3 * 1024 * 1024 + 17, Qt::Uninitialized);
    // i * 13 alone repeats every 256 bytes, which would make all blocks equal. The second term
    // adds one for each 64 KiB: byte 0 is 0 and byte 65536 is 1, so a block that was lost, doubled
    // or swapped shows in a comparison.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 13 + i / 65536);
    return bytes;
}

// Every file under the directory (none when it is gone).
QStringList filesUnder(const QString& dir)
{
    QStringList files;
    // Hidden and system files are included so that a leftover temporary file is counted too.
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    return files;
}

// Rooms 10 (admin and alice) and 11 (admin only); a message of admin in room 10 with its own
// type, markup and properties. Every protocol request a bridged route builds is kept.
class WebApiWriteRoutesTest : public WebApiServerFixture
{
protected:
    static constexpr qint64 RoomA = 10;
    static constexpr qint64 RoomB = 11;

    void SetUp() override
    {
        WebApiServerFixture::SetUp();
        // A fatal failure in the base SetUp() only returns from that function, so without this
        // check the code below would go on with a server that may not have started.
        if (HasFatalFailure())
            return;
        // Made at start as the server does, so that its resumption pass over unfinished
        // verifications is over before the tests store files.
        AttachmentFileStorage::instance(m_server.get());
        using engine_test::testRelation;
        engine()->roomEngine()->createRoom(
            engine_test::testRoom(RoomA),
            UserToRoomRelationSet({testRelation(AdminId, RoomA), testRelation(AliceId, RoomA)}));
        // Alice is left out of this room, which is what the test of a share stopped by a missing
        // right depends on.
        engine()->roomEngine()->createRoom(engine_test::testRoom(RoomB),
                                           UserToRoomRelationSet({testRelation(AdminId, RoomB)}));
        TextMessageProperties properties;
        properties.setPriority(TextMessagePriority::High);
        // Type, markup and priority are deliberately not the plain ones, so that an update which
        // loses them is noticed. As an Issue the message is also not counted by messagesIn(),
        // which asks for Regular ones.
        m_messageId = engine()->textMessageEngine()->createTextMessage(AdminId, RoomA, 0, TextMessageType::Issue,
                                                                       TextMarkupType::TextMarkdown,
                                                                       QStringLiteral("first"), properties);
        m_admin = createSession(AdminId);
        m_alice = createSession(AliceId);
        test_support::processEventsFor(20);
        // The observer is handed a reference, so a clone is kept for the test to read after the
        // exchange. It captures this fixture and must not outlive it.
        HttpToCalyteProtocolRequestHandler::setRequestObserver([this](const Request& request) {
            m_requests.append(std::shared_ptr<Request>(static_cast<Request*>(request.clone())));
        });
    }

    void TearDown() override
    {
        // Cleared before the base takes the server down, so that no late request is appended to a
        // fixture that is going away.
        HttpToCalyteProtocolRequestHandler::setRequestObserver({});
        AttachmentFileStorage::setHashPathHookForTests({});
        WebApiServerFixture::TearDown();
    }

    // Builds a whole request with a bearer session. The body is not checked, so tests can also
    // send text that is no JSON, and Content-Length is counted from the bytes given.
    static QByteArray json(const QByteArray& method, const QByteArray& path, const QByteArray& body,
                           const QByteArray& session)
    {
        return method + " " + path + " HTTP/1.1\r\nHost: localhost\r\nContent-Type: application/json\r\n"
               + bearer(session) + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    }

    static QByteArray form(const QByteArray& path, const QList<Part>& parts, const QByteArray& session)
    {
        return formWithProof(path, parts, bearer(session));
    }

    // A multipart post that proves its requester by the header lines.
    static QByteArray formWithProof(const QByteArray& path, const QList<Part>& parts, const QByteArray& proofLines)
    {
        QByteArray body;
        // Parts are named p0, p1 and so on by position; the tests identify files by file name and
        // never by these names.
        int index = 0;
        for (const Part& part : parts) {
            body += "--b52\r\nContent-Disposition: form-data; name=\"p" + QByteArray::number(index++) + "\"";
            if (!part.fileName.isEmpty())
                body += "; filename=\"" + part.fileName + "\"";
            // The header lines bring their own line ends, so the "\r\n" after them is the empty
            // line that ends the part's header. A part {"a.txt", "a", ""} thus has its disposition
            // line, an empty line and then "a".
            body += "\r\n" + part.headerLines + "\r\n" + part.content + "\r\n";
        }
        body += "--b52--\r\n";
        return "POST " + path + " HTTP/1.1\r\nHost: localhost\r\nContent-Type: multipart/form-data; boundary=b52\r\n"
               + proofLines + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    }

    template <typename T>
    std::shared_ptr<T> lastRequest() const
    {
        // The type of a default-constructed T is compared first, and that is what permits the
        // static cast below. Null means that nothing was sent or that the newest request is of
        // another type, so call this right after the exchange in question.
        if (m_requests.isEmpty() || m_requests.last()->type() != T().type())
            return nullptr;
        return std::static_pointer_cast<T>(m_requests.last());
    }

    QList<Attachment> attachmentsOf(qint64 textMessageId) const
    {
        QList<Attachment> list;
        for (const Attachment& attachment : engine()->attachmentEngine()->attachmentsByTextMessageId(textMessageId))
            list.append(attachment);
        // Sorted by id so that tests can index the list in order of creation, without relying on
        // the order in which the engine returns the set.
        std::sort(list.begin(), list.end(),
                  [](const Attachment& a, const Attachment& b) { return a.attachmentId() < b.attachmentId(); });
        return list;
    }

    // The rooms' Regular messages only, oldest id first. The fixture's own Issue message is left
    // out, so a fresh room A counts as empty.
    QList<TextMessage> messagesIn(qint64 roomId) const
    {
        QList<TextMessage> list;
        for (const TextMessage& message :
             engine()->textMessageEngine()->textMessagesByRoomIdsAndTextMessageType({roomId}, TextMessageType::Regular))
            list.append(message);
        std::sort(list.begin(), list.end(),
                  [](const TextMessage& a, const TextMessage& b) { return a.textMessageId() < b.textMessageId(); });
        return list;
    }

    QByteArray storedFile(qint64 attachmentId) const
    {
        QFile file(AttachmentFileStorage::instance(m_server.get())->attachmentFilePathName(attachmentId));
        // The marker keeps a file that cannot be opened apart from one that is stored but empty.
        // The path comes from the running server's storage, so this cannot be used once m_server
        // is reset.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
    }

    // Logs the user in on a native connection, so that room events reach it.
    std::unique_ptr<CalyteTestClient> nativeMember(const QString& userName)
    {
        auto client = std::make_unique<CalyteTestClient>();
        // Non-fatal checks, because the ASSERT macros need a function that returns void. A failed
        // step is reported and the client is returned all the same.
        EXPECT_TRUE(client->connectToServer(port()));
        EXPECT_NE(client->handshake(), nullptr);
        client->send(LoginRequest(Request::nextRequestId(), userName, QStringLiteral("pw-") + userName,
                                  ClientType::LinuxDesktop, QString(), false));
        // The login is confirmed before the client is handed out, so a test can rely on it being
        // logged in when its upload starts.
        const auto response = client->waitFor<LoginResponse>(BasicTimeoutMs);
        EXPECT_TRUE(response != nullptr && response->status().value() == LoginResponseStatus::Success);
        return client;
    }

    QString attachmentsDir() const { return directory() + QStringLiteral("/attachments"); }

    // Posts the file to the message on the client's connection and waits until its copy is held.
    Attachment postHeldAtCopy(RawHttpClient* client, test_support::FileCopyHold* hold, const QByteArray& content)
    {
        EXPECT_TRUE(client->connectTls(port()));
        client->send(form("/api/v1/messages/" + QByteArray::number(m_messageId) + "/attachments",
                          {{"a.bin", content, "Content-SHA1: " + sha1(content).toHex() + "\r\n"}}, m_admin));
        // From here on the attachment exists in the engine while its file is not yet stored. The
        // caller has to release the hold, or the upload stays where it is.
        EXPECT_TRUE(hold->waitReached());
        const QList<Attachment> attachments = attachmentsOf(m_messageId);
        EXPECT_EQ(attachments.size(), 1);
        // value(0) gives a null attachment if the list is empty, which is why callers assert
        // isNull() to be false before they go on.
        return attachments.value(0);
    }

    qint64 m_messageId = 0;
    QByteArray m_admin;
    QByteArray m_alice;
    // In the order in which they were sent. Tests look at the last entry, or compare the size
    // before and after a request to show that nothing was sent.
    QList<std::shared_ptr<Request>> m_requests;
};

TEST_F(WebApiWriteRoutesTest, BridgedRoutesSendTheProtocolRequestTheirPathAndBodyGive)
{
    const QByteArray id = QByteArray::number(m_messageId);

    // Only the request is examined here and not the answer: a room of type 0 has to become a
    // CreatePrivateRoomRequest with the user id of the body.
    exchange(json("POST", "/api/v1/rooms", "{\"roomType\": 0, \"userId\": 5}", m_admin));
    const auto room = lastRequest<CreatePrivateRoomRequest>();
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->userId(), 5);

    EXPECT_EQ(exchange(json("PUT", "/api/v1/users/2/profile-fields", "{\"nickname\": \"x\"}", m_admin)).statusCode, 200);
    const auto profile = lastRequest<SetUserProfileFieldsRequest>();
    ASSERT_NE(profile, nullptr);
    // Built with the nickname alone, so the comparison also fails if the route sets a field that
    // the body did not name.
    UserProperties expected;
    expected.setNickname(QStringLiteral("x"));
    EXPECT_EQ(profile->userId(), AliceId);
    EXPECT_TRUE(profile->userProfileFields() == expected);

    // Granted first and then withdrawn. Alice starts without the role, so a lone false would look
    // the same if the route did nothing.
    EXPECT_EQ(exchange(json("PUT", "/api/v1/users/2/admin-role", "{\"isAdmin\": true}", m_admin)).statusCode, 200);
    EXPECT_TRUE(engine()->userEngine()->findUserByUserId(AliceId).isAdmin());
    EXPECT_EQ(exchange(json("PUT", "/api/v1/users/2/admin-role", "{\"isAdmin\": false}", m_admin)).statusCode, 200);
    const auto role = lastRequest<SetUserAdminRoleRequest>();
    ASSERT_NE(role, nullptr);
    EXPECT_EQ(role->userId(), AliceId);
    EXPECT_FALSE(role->isAdmin());
    EXPECT_FALSE(engine()->userEngine()->findUserByUserId(AliceId).isAdmin());

    // The body is no JSON and the answer is still 200: this route works from the id in its path
    // and the session's user.
    EXPECT_EQ(exchange(json("POST", "/api/v1/messages/" + id + "/read", "not read", m_alice)).statusCode, 200);
    const auto read = lastRequest<SetTextMessagesReadTimestampsRequest>();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->textMessageIds(), QList<qint64>{m_messageId});
    // The request carries no time of its own, yet the message has a read timestamp for Alice
    // afterwards.
    EXPECT_TRUE(read->readTimestamps().isEmpty());
    EXPECT_TRUE(engine()->textMessageEngine()->findTextMessageByTextMessageId(m_messageId)
                    .properties()
                    .textMessageReadTimestamps()
                    .contains(AliceId));

    // No end anchor: a longer path reaches the status route.
    EXPECT_EQ(exchange(json("PUT", "/api/v1/users/2/statusX", "{\"status\": 1}", m_admin)).statusCode, 200);
    // Alice is suspended from here on, so the steps that follow use only the admin's session.
    const auto status = lastRequest<SetUserStatusRequest>();
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->userId(), AliceId);
    EXPECT_EQ(status->userStatus(), UserStatus::Suspended);

    // The room of the path is not the message's; only the text changes.
    const TextMessage before = engine()->textMessageEngine()->findTextMessageByTextMessageId(m_messageId);
    EXPECT_EQ(exchange(json("PUT", "/api/v1/rooms/999/messages/" + id + "/content", "{\"content\": \"new\"}", m_admin))
                  .statusCode,
              200);
    const auto update = lastRequest<UpdateTextMessageRequest>();
    ASSERT_NE(update, nullptr);
    const TextMessage stored = engine()->textMessageEngine()->findTextMessageByTextMessageId(m_messageId);
    EXPECT_EQ(update->textMessageId(), m_messageId);
    // Type, markup and properties are not in the body, so they must have been taken from the
    // stored message. Defaults in their place would turn the Issue into another kind of message.
    EXPECT_EQ(update->textMessageType(), TextMessageType::Issue);
    EXPECT_EQ(update->textMarkupType(), TextMarkupType::TextMarkdown);
    EXPECT_EQ(update->properties(), before.properties().toByteArray());
    EXPECT_EQ(stored.text(), QStringLiteral("new"));

    EXPECT_EQ(exchange(json("POST", "/api/v1/messages/" + id + "/comments", "{\"content\": \"\"}", m_admin)).statusCode,
              200);
    const auto comment = lastRequest<CreateTextMessageRequest>();
    ASSERT_NE(comment, nullptr);
    // The path names only the parent message, so the room is looked up from it. The markup is not
    // inherited: the parent is Markdown and the comment is plain text. An empty string is accepted
    // as content.
    EXPECT_EQ(comment->roomId(), RoomA);
    EXPECT_EQ(comment->parentTextMessageId(), m_messageId);
    EXPECT_EQ(comment->textMarkupType(), TextMarkupType::TextPlain);
    EXPECT_TRUE(comment->text().isEmpty());
}

TEST_F(WebApiWriteRoutesTest, ClientErrorsOfTheWriteRoutes)
{
    const QByteArray id = QByteArray::number(m_messageId);
    // Each row is a complete request with the one status and text it must get. The order of checks
    // is visible in the rows: a message to user 2 with "no json" as its body is refused for the
    // missing private room, so the room is looked for before the body is parsed. An attachment to
    // the admin's message from Alice gives 403, while an unknown message gives 400.
    const struct
    {
        QByteArray request;
        int statusCode;
        QString errorText;
    } cases[] = {
        {json("POST", "/api/v1/rooms", "{\"roomType\": 1}", m_admin), 400,
         QStringLiteral("Creation of Public Rooms are not yet supported")},
        {json("POST", "/api/v1/rooms", "{\"roomType\": \"0\"}", m_admin), 400,
         QStringLiteral("Invalid or missing 'roomType' parameter")},
        {json("POST", "/api/v1/rooms", "{\"roomType\": 0.5}", m_admin), 400,
         QStringLiteral("Invalid or missing 'roomType' parameter")},
        {json("PUT", "/api/v1/users/2/status", "{\"status\": 3}", m_admin), 400,
         QStringLiteral("Invalid 'userStatus' parameter")},
        {json("PUT", "/api/v1/users/2/status", "{}", m_admin), 400, QStringLiteral("Invalid 'userStatus' parameter")},
        {json("POST", "/api/v1/users/2/messages", "{\"content\": \"hi\"}", m_admin), 400,
         QStringLiteral("Private Room not found")},
        {json("POST", "/api/v1/users/2/messages", "no json", m_admin), 400, QStringLiteral("Private Room not found")},
        {json("PUT", "/api/v1/users/2/password",
              "{\"currentPassword\": \"pw-wrong\", \"newPassword\": \"New-pass-phrase-9\"}", m_alice),
         400, QStringLiteral("Request Error: Provided current password and real current password do not match.")},
        {json("POST", "/api/v1/rooms/99999999999999999999/messages", "{}", m_admin), 400,
         QStringLiteral("Cannot parse roomId")},
        // Every id of the path is read, the unused room too.
        {json("PUT", "/api/v1/rooms/99999999999999999999/messages/" + id + "/content", "{\"content\": \"new\"}",
              m_admin),
         400, QStringLiteral("Cannot parse roomId")},
        {form("/api/v1/messages/" + id + "/attachments", {{"", "{}", "Content-Type: application/json\r\n"}}, m_admin),
         400, QStringLiteral("At least one attachment required")},
        {form("/api/v1/messages/4242/attachments", {{"a.txt", "a", ""}}, m_admin), 400,
         QStringLiteral("Invalid message ID")},
        {form("/api/v1/messages/" + id + "/attachments", {{"a.txt", "a", ""}}, m_alice), 403,
         QStringLiteral("Permission denied: Requester is not the owner of this text message.")},
    };
    for (const auto& c : cases) {
        // Cut at the first CR, so a failure shows the request line and not a whole multipart body.
        SCOPED_TRACE(c.request.left(c.request.indexOf('\r')).constData());
        const RawHttpResponse response = exchange(c.request, BasicTimeoutMs);
        EXPECT_EQ(response.statusCode, c.statusCode);
        EXPECT_EQ(errorTextOf(response), c.errorText);
    }

    // Every JSON route answers a body that is no JSON alike.
    for (const QByteArray& target :
         {QByteArray("POST /api/v1/rooms/10/messages"), QByteArray("POST /api/v1/messages/" + id + "/comments"),
          QByteArray("POST /api/v1/rooms"), QByteArray("POST /api/v1/users"),
          QByteArray("PUT /api/v1/users/2/profile-fields"), QByteArray("PUT /api/v1/users/2/admin-role"),
          QByteArray("PUT /api/v1/users/2/status"), QByteArray("PUT /api/v1/users/2/password"),
          QByteArray("PUT /api/v1/rooms/10/messages/" + id + "/content")}) {
        SCOPED_TRACE(target.constData());
        // Splits "POST /api/v1/rooms" into the method "POST" and the path "/api/v1/rooms". Sending
        // a message to user 2 is not in this list, since it answers for the missing room first.
        const int space = target.indexOf(' ');
        const RawHttpResponse response = exchange(json(target.left(space), target.mid(space + 1), "{x", m_admin));
        EXPECT_EQ(response.statusCode, 400);
        // Only the start is compared, because the words after it come from the JSON parser.
        EXPECT_TRUE(errorTextOf(response).startsWith(QLatin1String("JSON Parse Error: "))) << response.body.constData();
    }
    // After all the refusals the message must still have no attachment and its first text,
    // including the attempts that failed on rights or on an id.
    EXPECT_TRUE(attachmentsOf(m_messageId).isEmpty());
    EXPECT_EQ(engine()->textMessageEngine()->findTextMessageByTextMessageId(m_messageId).text(),
              QStringLiteral("first"));
}

// A member a route needs, missing or of another type, is named in a 400 and nothing is sent on.
TEST_F(WebApiWriteRoutesTest, MissingOrMistypedMembersAreRefusedByName)
{
    const QByteArray id = QByteArray::number(m_messageId);
    // Covers a member that is absent, null, of another type, or a number that is not whole, such
    // as 2.5 for userId. A body that is an array is answered as if the member were missing, and 1
    // does not pass for true.
    const struct
    {
        QByteArray method;
        QByteArray path;
        QByteArray body;
        const char* member;
    } cases[] = {
        {"POST", "/api/v1/rooms/10/messages", "{}", "content"},
        {"POST", "/api/v1/rooms/10/messages", "{\"text\": \"hi\"}", "content"},
        {"POST", "/api/v1/rooms/10/messages", "{\"content\": 5}", "content"},
        {"POST", "/api/v1/rooms/10/messages", "[\"hi\"]", "content"},
        {"POST", "/api/v1/messages/" + id + "/comments", "{\"content\": null}", "content"},
        {"PUT", "/api/v1/rooms/10/messages/" + id + "/content", "{\"content\": [\"new\"]}", "content"},
        {"POST", "/api/v1/rooms", "{\"roomType\": 0}", "userId"},
        {"POST", "/api/v1/rooms", "{\"roomType\": 0, \"userId\": \"2\"}", "userId"},
        {"POST", "/api/v1/rooms", "{\"roomType\": 0, \"userId\": 2.5}", "userId"},
        {"POST", "/api/v1/users", "{\"userName\": \"dora\"}", "password"},
        {"POST", "/api/v1/users", "{\"userName\": 7, \"password\": \"Pass-phrase-9\"}", "userName"},
        {"PUT", "/api/v1/users/2/admin-role", "{}", "isAdmin"},
        {"PUT", "/api/v1/users/2/admin-role", "{\"isAdmin\": 1}", "isAdmin"},
        {"PUT", "/api/v1/users/2/password", "{\"newPassword\": \"New-pass-phrase-9\"}", "currentPassword"},
        {"PUT", "/api/v1/users/2/password", "{\"currentPassword\": \"pw-alice\", \"newPassword\": false}",
         "newPassword"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.method + " " + c.path + " " + c.body).constData());
        const qsizetype sent = m_requests.size();
        const RawHttpResponse response = exchange(json(c.method, c.path, c.body, m_admin));
        EXPECT_EQ(response.statusCode, 400);
        EXPECT_EQ(errorTextOf(response),
                  QStringLiteral("Invalid or missing '") + QLatin1String(c.member) + QStringLiteral("' parameter"));
        // The observer saw nothing new, so the refusal came before a protocol request was handed
        // on.
        EXPECT_EQ(m_requests.size(), sent);
    }
    // The engine is asked too, since a message, text or role could have changed without the
    // observer's knowledge.
    EXPECT_TRUE(messagesIn(RoomA).isEmpty());
    EXPECT_EQ(engine()->textMessageEngine()->findTextMessageByTextMessageId(m_messageId).text(),
              QStringLiteral("first"));
    EXPECT_FALSE(engine()->userEngine()->findUserByUserId(AliceId).isAdmin());
}

TEST_F(WebApiWriteRoutesTest, AttachedFilesEndVerifiedInPartOrder)
{
    // Each file covers another way to treat a checksum: a.txt declares none, b.bin declares the
    // right one in upper-case hex, and c.txt a wrong one under a lower-case header name. The JSON
    // part in front has no file name and must not become an attachment.
    const QByteArray a = "first file", b(70000, 'b'), c = "third";
    const RawHttpResponse response = exchange(
        form("/api/v1/messages/" + QByteArray::number(m_messageId) + "/attachments",
             {{"", "{\"content\": \"ignored\"}", "Content-Type: application/json\r\n"},
              {"a.txt", a, ""},
              {"b.bin", b, "Content-SHA1: " + sha1(b).toHex().toUpper() + "\r\n"},
              {"c.txt", c, "content-sha1: " + sha1("other").toHex() + "\r\n"}},
             m_admin),
        BasicTimeoutMs);
    // The answer waits for the server's checksum of every file that declares one.
    EXPECT_EQ(response.statusCode, 422) << response.body.constData();
    EXPECT_EQ(errorTextOf(response), QStringLiteral("Checksum mismatch of c.txt"));

    const QList<Attachment> attachments = attachmentsOf(m_messageId);
    // Fatal, because the loop below indexes three entries.
    ASSERT_EQ(attachments.size(), 3);
    const struct
    {
        const char* fileName;
        QByteArray content;
        AttachmentState state;
        // For c.txt this is the declared sum and not the one of its content: a mismatch keeps what
        // the client claimed. The first two hold the sum of the bytes stored.
        QByteArray checksum;
    } expected[] = {{"a.txt", a, AttachmentState::ReadyForDownloadFromServerToClient, sha1(a)},
                    {"b.bin", b, AttachmentState::ReadyForDownloadFromServerToClient, sha1(b)},
                    {"c.txt", c, AttachmentState::ChecksumVerificationOnServerSideMismatch, sha1("other")}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i].fileName);
        EXPECT_EQ(attachments[i].fileName(), QLatin1String(expected[i].fileName));
        EXPECT_EQ(attachments[i].fileSize(), expected[i].content.size());
        EXPECT_EQ(attachments[i].attachmentState(), expected[i].state);
        EXPECT_EQ(attachments[i].fileChecksum(), expected[i].checksum);
        // The mismatching file is compared as well, since it stays stored with its own content.
        EXPECT_EQ(storedFile(attachments[i].attachmentId()), expected[i].content);
    }
}

// A Basic client's upload over the strangers' bound: its password is checked before any of the
// body is read, and a right one makes the body the known requester's, "100 Continue" included;
// a wrong one is answered at the head, the body never asked for nor read.
TEST_F(WebApiWriteRoutesTest, BasicUploadsHaveTheirPasswordCheckedBeforeTheBody)
{
    const QByteArray path = "/api/v1/messages/" + QByteArray::number(m_messageId) + "/attachments";
    const QByteArray content = largeContent().left(1 << 20);
    // Splits a request after the empty line that ends its header; the 4 is the length of
    // "\r\n\r\n". The head still announces the full Content-Length, so a server that holds only
    // the head knows how much is to come.
    const auto headAndBody = [&](const QByteArray& proofLines) {
        const QByteArray request = formWithProof(path, {{"a.bin", content, ""}}, proofLines);
        const qsizetype headEnd = request.indexOf("\r\n\r\n") + 4;
        return std::make_pair(request.left(headEnd), request.mid(headEnd));
    };

    const auto [head, body] = headAndBody(basic("admin:pw-admin") + "Expect: 100-continue\r\n");
    RawHttpClient client;
    ASSERT_TRUE(client.connectTls(port()));
    // The body is held back until the interim answer has arrived. Sending both at once would not
    // show that the password was checked on the head alone.
    client.send(head);
    EXPECT_EQ(client.readResponse(false, BasicTimeoutMs).statusCode, 100);
    client.send(body);
    const RawHttpResponse stored = client.readResponse(false, BasicTimeoutMs);
    EXPECT_EQ(stored.statusCode, 200) << stored.body.constData();
    const QList<Attachment> attachments = attachmentsOf(m_messageId);
    ASSERT_EQ(attachments.size(), 1);
    EXPECT_EQ(storedFile(attachments[0].attachmentId()), content);

    // With and without the Expect line, because a client that does not ask for "100 Continue" must
    // be refused at the head as well.
    for (const QByteArray& expect : {QByteArray(), QByteArray("Expect: 100-continue\r\n")}) {
        SCOPED_TRACE(expect.constData());
        RawHttpClient wrong;
        ASSERT_TRUE(wrong.connectTls(port()));
        // Only the head is sent, so a server that waited for the body before it answered would run
        // into the timeout.
        wrong.send(headAndBody(basic("admin:wrong") + expect).first);
        const RawHttpResponse refused = wrong.readResponse(false, BasicTimeoutMs);
        EXPECT_EQ(refused.statusCode, 401);
        EXPECT_EQ(errorTextOf(refused), QStringLiteral("Invalid user name or password"));
        EXPECT_EQ(refused.header("Connection"), "close");
        EXPECT_TRUE(wrong.waitForDisconnected());
        // Nothing may follow the 401, not even a late "100 Continue".
        EXPECT_TRUE(wrong.unread().isEmpty());
    }
    // Still the one attachment of the accepted upload.
    EXPECT_EQ(attachmentsOf(m_messageId).size(), 1);
}

TEST_F(WebApiWriteRoutesTest, HashProgressReachesTheRoomMembersConnections)
{
    // The calculator reports every 500 ms: a sparse 1 GiB file in place of the stored one takes
    // that long without using the disk.
    const QString large = directory() + QStringLiteral("/large.bin");
    QFile file(large);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(qint64(1) << 30));
    file.close();
    // The file hashed is to be the one the client declared.
    QCryptographicHash zeros(QCryptographicHash::Sha1);
    // 1024 blocks of 1 MiB give the same 1 GiB of zeros that the sparse file reads as, so the
    // expected sum is found without reading the file.
    const QByteArray block(1 << 20, '\0');
    for (int i = 0; i < 1024; ++i)
        zeros.addData(block);
    // The hook changes only which file is hashed; the posted "a" is still what gets stored. The
    // path is captured by value because the hook stays set until TearDown, when this function's
    // variables are gone.
    AttachmentFileStorage::setHashPathHookForTests([large](const QString&) { return large; });
    // Alice is a member of the message's room and not the uploader, so the event has to travel to
    // another user's connection. She is logged in before the post so as not to miss it.
    const auto alice = nativeMember(QStringLiteral("alice"));
    const RawHttpResponse response = exchange(
        form("/api/v1/messages/" + QByteArray::number(m_messageId) + "/attachments",
             {{"a.txt", "a", "Content-SHA1: " + zeros.result().toHex() + "\r\n"}}, m_admin),
        120000);
    // Succeeds only because the declared sum is that of the zeros. The sum of "a" would be
    // answered as a mismatch.
    EXPECT_EQ(response.statusCode, 200) << response.body.constData();
    const QList<Attachment> attachments = attachmentsOf(m_messageId);
    ASSERT_EQ(attachments.size(), 1);
    const auto progress = alice->waitFor<AttachmentUploadProgressEvent>();
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->attachmentId(), attachments[0].attachmentId());
    EXPECT_GT(progress->numberOfBytesDone(), 0);
    QFile::remove(large);
}

TEST_F(WebApiWriteRoutesTest, AFailedHashMarksTheAttachmentFailedAndStopsTheList)
{
    // Points the hash at a path that does not exist, so the file is stored as usual and only the
    // reading for its checksum fails.
    AttachmentFileStorage::setHashPathHookForTests(
        [](const QString& path) { return path + QStringLiteral(".missing"); });
    const RawHttpResponse response = exchange(form("/api/v1/messages/" + QByteArray::number(m_messageId) + "/attachments",
                                                   {{"a.txt", "a", ""}, {"b.txt", "b", ""}}, m_admin),
                                              BasicTimeoutMs);
    EXPECT_EQ(response.statusCode, 500);
    EXPECT_EQ(errorTextOf(response), QStringLiteral("Attachment hash calculation error"));
    const QList<Attachment> attachments = attachmentsOf(m_messageId);
    // Only a.txt has an attachment: after the failure b.txt was not even created. The failed one
    // is kept, in the state that says so.
    ASSERT_EQ(attachments.size(), 1);
    EXPECT_EQ(attachments[0].attachmentState(), AttachmentState::ChecksumVerificationOnServerSideFailed);
}

TEST_F(WebApiWriteRoutesTest, VerificationEndsAfterTheClientHasGone)
{
    const QByteArray big(3 * 1024 * 1024, 'z');
    {
        // This scope is the client's life; leaving it closes the connection without reading an
        // answer.
        RawHttpClient client;
        ASSERT_TRUE(client.connectTls(port()));
        client.send(form("/api/v1/messages/" + QByteArray::number(m_messageId) + "/attachments",
                         {{"a.bin", big, ""}, {"b.bin", big, "Content-SHA1: " + sha1("x").toHex() + "\r\n"}}, m_admin));
        // Gone once the server has the whole body.
        ASSERT_TRUE(waitFor([this] { return !attachmentsOf(m_messageId).isEmpty(); }, BasicTimeoutMs));
    }
    // The two ends a completed check can have. A failed hash is not among them, so the wait below
    // would time out on one.
    const auto isSettled = [](const Attachment& attachment) {
        return attachment.attachmentState() == AttachmentState::ReadyForDownloadFromServerToClient
               || attachment.attachmentState() == AttachmentState::ChecksumVerificationOnServerSideMismatch;
    };
    // The body arrived whole: both parts are carried out, and a file stored for either is verified.
    ASSERT_TRUE(waitFor(
        [&] {
            const QList<Attachment> attachments = attachmentsOf(m_messageId);
            // The count is needed as well, because all_of is true for an empty list and the second
            // attachment appears only after the first.
            return attachments.size() == 2 && std::all_of(attachments.begin(), attachments.end(), isSettled);
        },
        BasicTimeoutMs));
    for (const Attachment& attachment : attachmentsOf(m_messageId)) {
        if (storedFile(attachment.attachmentId()) != "(none)") {
            EXPECT_TRUE(isSettled(attachment)) << attachment.toString().toStdString();
        }
    }
}

// The file is stored off the main thread; a client that leaves meanwhile takes neither the copy
// nor its part's temporary file with it.
TEST_F(WebApiWriteRoutesTest, ClientGoneDuringTheCopyStillEndsVerified)
{
    const QByteArray content = largeContent();
    test_support::FileCopyHold hold;
    // Declared outside the scope below, since the id is needed after the client is gone.
    qint64 attachmentId = -1;
    {
        RawHttpClient client;
        const Attachment held = postHeldAtCopy(&client, &hold, content);
        ASSERT_FALSE(held.isNull());
        attachmentId = held.attachmentId();
        // The attachment is already in verification while its file is still being copied; it does
        // not pass for an upload that a client may continue.
        EXPECT_EQ(held.attachmentState(), AttachmentState::ChecksumVerificationOnServerSideInProgress);
    }
    // Waits until the request's context is destroyed, so the server has noticed the departure
    // before the copy goes on. Releasing earlier could let the copy finish with the client still
    // known, and the test would prove nothing.
    ASSERT_TRUE(waitFor([this] { return m_webApi->findChildren<CalyteHttpRequestContext*>().isEmpty(); },
                        BasicTimeoutMs));
    hold.release();

    ASSERT_TRUE(waitFor(
        [&] {
            return engine()->attachmentEngine()->findAttachmentByAttachmentId(attachmentId).attachmentState()
                   == AttachmentState::ReadyForDownloadFromServerToClient;
        },
        BasicTimeoutMs));
    EXPECT_EQ(engine()->attachmentEngine()->findAttachmentByAttachmentId(attachmentId).fileChecksum(), sha1(content));
    EXPECT_TRUE(storedFile(attachmentId) == content);
    // Exactly the stored file and no other: the temporary file has been removed and the copy has
    // left no second one.
    EXPECT_EQ(filesUnder(attachmentsDir()),
              QStringList{AttachmentFileStorage::instance(m_server.get())->attachmentFilePathName(attachmentId)});
}

// A copy that ends after its attachment was deleted leaves no file behind, and the upload is
// answered as the Web API answers an attachment that is not there.
TEST_F(WebApiWriteRoutesTest, AttachmentDeletedDuringTheCopyLeavesNoFile)
{
    test_support::FileCopyHold hold;
    RawHttpClient client;
    const Attachment held = postHeldAtCopy(&client, &hold, largeContent());
    ASSERT_FALSE(held.isNull());
    // Cleared after the upload began, so the comparison below sees only what happens from the
    // deletion on.
    recorder()->clear();
    engine()->attachmentEngine()->deleteAttachmentByAttachmentId(held.attachmentId());
    // The deleted attachment's files are removed on the next pass of the event loop.
    test_support::processEventsFor(50);
    // Released only now, so the copy ends with its attachment gone and the first removal of files
    // already over. A file written after that has to be cleaned up by the copy's own ending.
    hold.release();

    const RawHttpResponse response = client.readResponse(false, BasicTimeoutMs);
    EXPECT_EQ(response.statusCode, 404);
    EXPECT_EQ(errorTextOf(response), QStringLiteral("No attachment with id %1.").arg(held.attachmentId()));
    // The deletion is the sole event, so the finished copy has not tried to set a state on the
    // attachment that is no longer there.
    EXPECT_EQ(recorder()->types(), QList<EngineEventType>{EngineEventType::AttachmentDeleted});
    EXPECT_EQ(filesUnder(attachmentsDir()), QStringList());
}

// The storage's registry stops the hash of a deleted attachment: nothing more is written of it,
// and the upload is answered as after a deletion during the copy.
TEST_F(WebApiWriteRoutesTest, AttachmentDeletedDuringTheHashIsAnsweredNotFound)
{
    // A sparse 1 GiB file in place of the stored one: its hash lasts beyond its first progress.
    const QString large = directory() + QStringLiteral("/large.bin");
    QFile file(large);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(qint64(1) << 30));
    file.close();
    AttachmentFileStorage::setHashPathHookForTests([large](const QString&) { return large; });
    const auto alice = nativeMember(QStringLiteral("alice"));
    RawHttpClient client;
    ASSERT_TRUE(client.connectTls(port()));
    client.send(form("/api/v1/messages/" + QByteArray::number(m_messageId) + "/attachments",
                     {{"a.txt", "a", ""}}, m_admin));
    // The event shows that hashing is under way and also gives the attachment's id, which the
    // client cannot know before its answer.
    const auto progress = alice->waitFor<AttachmentUploadProgressEvent>();
    ASSERT_NE(progress, nullptr);
    recorder()->clear();
    engine()->attachmentEngine()->deleteAttachmentByAttachmentId(progress->attachmentId());

    // The ordinary timeout is enough because the hash is broken off and need not run through the
    // whole file.
    const RawHttpResponse response = client.readResponse(false, BasicTimeoutMs);
    EXPECT_EQ(response.statusCode, 404);
    EXPECT_EQ(errorTextOf(response), QStringLiteral("No attachment with id %1.").arg(progress->attachmentId()));
    // Gives an event that comes late the chance to arrive before the list is compared.
    test_support::processEventsFor(100);
    EXPECT_EQ(recorder()->types(), QList<EngineEventType>{EngineEventType::AttachmentDeleted});
    QFile::remove(large);
}

// A stop during the copy cancels it: no crash, no partial file, and the attachment is left in
// verification, which the next start resumes and, without a file, fails.
TEST_F(WebApiWriteRoutesTest, StopDuringTheCopyLeavesAnUploadWithoutFile)
{
    test_support::FileCopyHold hold;
    RawHttpClient client;
    const Attachment held = postHeldAtCopy(&client, &hold, largeContent());
    ASSERT_FALSE(held.isNull());
    // The server is destroyed while the copy is still held, and the hold is released only
    // afterwards, so the copy resumes with nothing of the server left to report to.
    m_server.reset();
    hold.release();

    // The copy runs on the global pool. Looking into the directory before the pool is idle could
    // miss a partial file or find one that is about to be removed.
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(BasicTimeoutMs));
    EXPECT_EQ(filesUnder(attachmentsDir()), QStringList());
    // The engine outlives the server in this fixture, so the state left behind can still be read
    // from it.
    EXPECT_EQ(engine()->attachmentEngine()->findAttachmentByAttachmentId(held.attachmentId()).attachmentState(),
              AttachmentState::ChecksumVerificationOnServerSideInProgress);
}

// Neither a native chunk nor a client's state can meet the copy: the file stored is the one posted.
TEST_F(WebApiWriteRoutesTest, NativeWritesDuringTheCopyAreRefused)
{
    const QByteArray content = largeContent();
    test_support::FileCopyHold hold;
    // The native client is the admin, who owns the message, so what refuses the writes is the
    // state of the attachment and not a missing right.
    const auto admin = nativeMember(QStringLiteral("admin"));
    RawHttpClient client;
    const Attachment held = postHeldAtCopy(&client, &hold, content);
    ASSERT_FALSE(held.isNull());

    admin->send(AppendAttachmentChunkRequest(Request::nextRequestId(), held.attachmentId(), 0, "overwritten"));
    const auto chunk = admin->waitFor<AppendAttachmentChunkResponse>(BasicTimeoutMs);
    ASSERT_NE(chunk, nullptr);
    EXPECT_EQ(chunk->error(), AppendAttachmentChunkError::WrongAttachmentStateError);
    // Tries to set the state back to an upload in progress, which is the other way in for foreign
    // chunks.
    admin->send(UpdateAttachmentStateRequest(Request::nextRequestId(), held.attachmentId(),
                                             AttachmentState::UploadFromClientToServerInProgress));
    const auto state = admin->waitFor<UpdateAttachmentStateResponse>(BasicTimeoutMs);
    ASSERT_NE(state, nullptr);
    EXPECT_TRUE(state->error().hasError());
    // Both attempts have been answered by now, so they really met the copy and not a finished
    // file.
    hold.release();

    const RawHttpResponse response = client.readResponse(false, BasicTimeoutMs);
    EXPECT_EQ(response.statusCode, 200) << response.body.constData();
    EXPECT_EQ(engine()->attachmentEngine()->findAttachmentByAttachmentId(held.attachmentId()).attachmentState(),
              AttachmentState::ReadyForDownloadFromServerToClient);
    EXPECT_TRUE(storedFile(held.attachmentId()) == content);
}

TEST_F(WebApiWriteRoutesTest, ShareCreatesEachRoomsMessageWithItsFilesInOrder)
{
    // The setup has created messages of its own, which would otherwise appear in the order checked
    // below.
    recorder()->clear();
    // The text part stands between the two files, but the message must exist before either of
    // them. The text/plain part is not taken for the text, while the JSON one is recognized in
    // spite of extra spaces, upper case and a charset.
    const RawHttpResponse response = exchange(
        form("/api/v1/share-files?roomId=10&roomId=11",
             {{"a.txt", "aaa", ""},
              {"", "{\"content\": \"plain\"}", "Content-Type: text/plain\r\n"},
              {"", "{\"content\": \"shared\"}", "Content-Type:  APPLICATION/JSON; charset=utf-8\r\n"},
              {"b.txt", "bbb", ""}},
             m_admin),
        BasicTimeoutMs);
    EXPECT_EQ(response.statusCode, 200) << response.body.constData();

    const QList<TextMessage> inA = messagesIn(RoomA), inB = messagesIn(RoomB);
    ASSERT_EQ(inA.size(), 1);
    ASSERT_EQ(inB.size(), 1);
    EXPECT_EQ(inA[0].text(), QStringLiteral("shared"));
    EXPECT_EQ(inB[0].text(), QStringLiteral("shared"));
    for (const TextMessage& message : {inA[0], inB[0]}) {
        const QList<Attachment> attachments = attachmentsOf(message.textMessageId());
        ASSERT_EQ(attachments.size(), 2);
        EXPECT_EQ(attachments[0].fileName(), QStringLiteral("a.txt"));
        EXPECT_EQ(attachments[1].fileName(), QStringLiteral("b.txt"));
        for (const Attachment& attachment : attachments)
            EXPECT_EQ(attachment.attachmentState(), AttachmentState::ReadyForDownloadFromServerToClient);
    }
    // State changes are recorded among these events, so only the creations are kept for the
    // comparison.
    QList<EngineEventType> created;
    for (const EngineEventType& type : recorder()->types()) {
        if (type == EngineEventType::TextMessagesCreated || type == EngineEventType::AttachmentCreated)
            created.append(type);
    }
    // One message and its two files for room 10, then the same for room 11. Creating both messages
    // first would fail here.
    const QList<EngineEventType> order = {EngineEventType::TextMessagesCreated, EngineEventType::AttachmentCreated,
                                          EngineEventType::AttachmentCreated, EngineEventType::TextMessagesCreated,
                                          EngineEventType::AttachmentCreated, EngineEventType::AttachmentCreated};
    EXPECT_EQ(created, order);
    // The ids tell the same: room 10 has all its files before room 11 gets its first.
    EXPECT_LT(attachmentsOf(inA[0].textMessageId()).last().attachmentId(),
              attachmentsOf(inB[0].textMessageId()).first().attachmentId());
}

TEST_F(WebApiWriteRoutesTest, ShareRoomIdsTextPartsAndRefusals)
{
    const Part text{"", "{\"content\": \"t\"}", "Content-Type: application/json\r\n"};
    const struct
    {
        QByteArray target;
        QList<Part> parts;
        int statusCode;
        QString errorText;
        // Running totals after the row and not the row's own messages, so the rows depend on their
        // order. The first row adds one to room 11 (0 and 1), the second one to room 10 (1 and 1),
        // the third is refused, the fourth gives 2 and 1, and the last changes nothing.
        int messagesInA;
        int messagesInB;
    } cases[] = {
        {"/api/v1/share-files?roomId=x&roomId=11", {text}, 200, QString(), 0, 1},
        {"/api/v1/share-files?rid=10", {text}, 200, QString(), 1, 1},
        {"/api/v1/share-files?roomId=x&rid=10", {text}, 400, QStringLiteral("Room ID required"), 1, 1},
        // An empty text part is an empty text; the message handler takes it.
        {"/api/v1/share-files?roomId=10", {{"", "", "Content-Type: application/json\r\n"}}, 200, QString(), 2, 1},
        {"/api/v1/share-files?roomId=10", {{"", "[1,", "Content-Type: application/json\r\n"}}, 400,
         QStringLiteral("JSON Parse Error: "), 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target.constData());
        const RawHttpResponse response = exchange(form(c.target, c.parts, m_admin), BasicTimeoutMs);
        EXPECT_EQ(response.statusCode, c.statusCode) << response.body.constData();
        // Compared by its start, since the parser's own words follow "JSON Parse Error: ".
        EXPECT_TRUE(errorTextOf(response).startsWith(c.errorText)) << response.body.constData();
        EXPECT_EQ(messagesIn(RoomA).size(), c.messagesInA);
        EXPECT_EQ(messagesIn(RoomB).size(), c.messagesInB);
    }
}

TEST_F(WebApiWriteRoutesTest, ShareStopsAtTheFirstRoomWithoutRightAndKeepsWhatCameBefore)
{
    // Alice belongs to room 10 only, and it is named first. The reverse order would stop before
    // anything was created.
    const RawHttpResponse response =
        exchange(form("/api/v1/share-files?roomId=10&roomId=11", {{"a.txt", "aaa", ""}}, m_alice), BasicTimeoutMs);
    EXPECT_EQ(response.statusCode, 403);
    EXPECT_EQ(errorTextOf(response), QStringLiteral("Permission denied: user 2 is not a member of room 11."));
    const QList<TextMessage> inA = messagesIn(RoomA);
    // Room 10 keeps its message and the verified file: the refusal for room 11 does not undo the
    // work of the room before it.
    ASSERT_EQ(inA.size(), 1);
    const QList<Attachment> attachments = attachmentsOf(inA[0].textMessageId());
    ASSERT_EQ(attachments.size(), 1);
    EXPECT_EQ(attachments[0].attachmentState(), AttachmentState::ReadyForDownloadFromServerToClient);
    EXPECT_TRUE(messagesIn(RoomB).isEmpty());
}

TEST_F(WebApiWriteRoutesTest, ShareIsServedWithTheWebApiOffAndItsOtherWriteRoutesAreNot)
{
    // The options are built in their serialized form, as fromByteArray() reads them, so the order
    // of the two values matters.
    ArgList webApiOff;
    webApiOff.appendBool(false);
    webApiOff.appendBool(true);
    engine()->serverPropertyEngine()->setWebClientOptions(WebClientOptions::fromByteArray(webApiOff.data()));
    const RawHttpResponse shared = exchange(form("/api/v1/share-files?roomId=10", {{"a.txt", "a", ""}}, m_admin),
                                            BasicTimeoutMs);
    EXPECT_EQ(shared.statusCode, 200) << shared.body.constData();
    EXPECT_EQ(messagesIn(RoomA).size(), 1);

    RawHttpClient client;
    ASSERT_TRUE(client.connectTls(port()));
    client.send(json("POST", "/api/v1/rooms/10/messages", "{\"content\": \"x\"}", m_admin));
    // With the Web API off the route gives no error answer at all: the connection is closed
    // without a single byte.
    EXPECT_TRUE(client.waitForDisconnected());
    EXPECT_EQ(client.totalReceived(), 0);
    // The one message is that of the share above; the refused post has added none.
    EXPECT_EQ(messagesIn(RoomA).size(), 1);
}

}  // namespace
