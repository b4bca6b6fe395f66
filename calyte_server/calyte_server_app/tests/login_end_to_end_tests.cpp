/*
 * Drives a real server process over TLS on the loopback address with scripted clients, checking
 * replies, pushed events, log output and the files left in storage. Each test starts its own
 * server with an administrator, does its protocol work over one or more connections and stops the
 * server before judging its output. Ids, keys and session ids taken from one reply feed the later
 * requests, so a null or refused reply that later steps depend on ends the test through an ASSERT,
 * while independent checks use EXPECT. Handshake comes before login on the connections that log
 * in.
 */
#include "CalyteTestClient.h"
#include "KnownLoginSources.h"
#include "NetworkMessageClasses.h"
#include "ServerTestSupport.h"
#include "TestUtil.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <functional>
#include <gtest/gtest.h>

using namespace client_server_protocol;
using server_test::AdminName;
using server_test::AdminPassword;
using server_test::HashTimeoutMs;
using server_test::ask;
using server_test::connectTo;
using server_test::waitForMatching;
using test_support::CalyteTestClient;
using test_support::ServerProcess;

namespace {

// The owner's, group's and others' bits; Qt's "user" bits repeat those that apply to this process.
const QFile::Permissions ModeBits = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                    | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther
                                    | QFile::ExeOther;

// Starts the server with its administrator made at start; the listening port, 0 when it did not
// come up.
quint16 startWithAdmin(ServerProcess* server)
{
    // The account options are added only here, so a later plain start with defaultArgs() on the
    // same ServerProcess has to find the administrator in what the first run stored.
    if (!server->start(server->defaultArgs()
                       + QStringList{QStringLiteral("--create-admin"), QStringLiteral("--username"), AdminName,
                                     QStringLiteral("--password"), AdminPassword}))
        return 0;
    // Two minutes are allowed for this start. Callers assert that the port is not 0 and print the
    // server's output, which is where the reason for a failed start would show.
    return server->waitForListeningPort(120000);
}

// Sends one login request and waits up to HashTimeoutMs for its answer. The result is null when no
// LoginResponse comes in that time, so callers check the pointer before they read the status. A
// refused login is still a non-null answer.
QSharedPointer<LoginResponse> login(CalyteTestClient* client, const QString& password,
                                    const QString& userName = AdminName)
{
    client->send(
        LoginRequest(Request::nextRequestId(), userName, password, ClientType::LinuxDesktop, QString(), false));
    return client->waitFor<LoginResponse>(HashTimeoutMs);
}

QByteArray idHash(const QByteArray& userSessionId)
{
    // SHA-1 gives 20 bytes and the first 16 are kept. This has to match the server's own way of
    // shortening the hash, since the session list carries hashes and the test can only recognise
    // its sessions by computing the same value.
    return QCryptographicHash::hash(userSessionId, QCryptographicHash::Sha1).left(16);
}

// The forms in which a secret could reach a log line.
QStringList printedForms(const QByteArray& secret)
{
    // Hex is listed in both cases because the log search is case-sensitive. The last form maps
    // each byte to the Latin-1 character of the same value, which covers a secret written out raw.
    return {QString::fromLatin1(secret.toHex()), QString::fromLatin1(secret.toHex()).toUpper(),
            QString::fromLatin1(secret.toBase64()), QString::fromLatin1(secret)};
}

}  // namespace

// Follows one account through three connections: the first stays logged in throughout, the second
// logs in and out, and the third uses session ids alone. The order matters, because the session
// counts expected are 2 before the logout and 1 after it.
TEST(LoginEndToEndTest, HandshakeLoginSessionsLogoutAndRestoreOverTls)
{
    ServerProcess server(server_test::serverPath());
    const quint16 port = startWithAdmin(&server);
    ASSERT_NE(port, 0) << server.output().toStdString();

    const auto first = connectTo(port);
    const auto handshake = first->handshake(21).staticCast<HandshakeResponse>();
    ASSERT_NE(handshake, nullptr);
    EXPECT_FALSE(handshake->error().hasError());
    EXPECT_EQ(handshake->minProtocolVersionSupportedByServer(), 21);
    EXPECT_EQ(handshake->maxProtocolVersionSupportedByServer(), 21);
    EXPECT_EQ(handshake->serverId().size(), 16);
    EXPECT_TRUE(handshake->networkMessageTypesSupportedByServer().contains(0));
    EXPECT_TRUE(handshake->networkMessageTypesSupportedByServer().contains(32512));

    {
        const auto old = connectTo(port);
        // Version 20 is one below the only supported one, 21. The refusal is an ordinary handshake
        // reply with an error text, and the ping that follows proves that the connection stays
        // open and still answers.
        const auto mismatch = old->handshake(20).staticCast<HandshakeResponse>();
        ASSERT_NE(mismatch, nullptr);
        EXPECT_EQ(mismatch->error().errorText(),
                  QStringLiteral("Unsupported protocol version provided by client: 20; while server expects protocol "
                                 "version from 21 to 21"));
        old->send(TcpPingRequest(Request::nextRequestId(), 1, 0));
        EXPECT_NE(old->waitFor<TcpPingResponse>(), nullptr);
        EXPECT_TRUE(old->isConnected());
    }

    // Before a login only the login-first notice comes back.
    first->send(UserSessionInfosRequest(Request::nextRequestId(), 1));
    const auto notice = first->waitFor<ServerErrorEvent>();
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->explanation().startsWith(QStringLiteral("You need to login first to perform this action: ")));
    // Absence can only be shown by waiting, so this gives a stray answer 200 ms to turn up. It
    // follows the wait for the notice, by which time the server has already dealt with the
    // request.
    EXPECT_EQ(first->waitFor<UserSessionInfosResponse>(200), nullptr);

    // Both refusals come on the connection that logs in successfully just afterwards, so a failed
    // attempt must not close it or block it. A wrong password and an unknown name are told apart
    // by status.
    const auto wrong = login(first.get(), QStringLiteral("not-the-password"));
    ASSERT_NE(wrong, nullptr);
    EXPECT_EQ(wrong->status().value(), LoginResponseStatus::InvalidPasswordError);
    EXPECT_TRUE(wrong->userSessionId().isEmpty());
    EXPECT_EQ(wrong->userId(), -1);
    const auto unknown = login(first.get(), AdminPassword, QStringLiteral("nobody"));
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown->status().value(), LoginResponseStatus::NoSuchUserError);

    const auto right = login(first.get(), AdminPassword);
    ASSERT_NE(right, nullptr);
    ASSERT_EQ(right->status().value(), LoginResponseStatus::Success);
    EXPECT_EQ(right->userSessionId().size(), 32);
    EXPECT_GT(right->userId(), 0);
    const auto key = first->waitFor<UdpCryptKeyChangedEvent>();
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->udpCryptKey().size(), 32);
    // messages() still holds what waitFor() has handed out, so the arrival order can be read from
    // the positions. The shared pointers are compared by address, which is why the very objects
    // returned above are looked up. The login answer has to precede the key.
    EXPECT_LT(first->messages().indexOf(right.staticCast<NetworkMessage>()),
              first->messages().indexOf(key.staticCast<NetworkMessage>()));

    const auto second = connectTo(port);
    ASSERT_NE(second->handshake(21), nullptr);
    const auto secondLogin = login(second.get(), AdminPassword);
    ASSERT_NE(secondLogin, nullptr);
    ASSERT_EQ(secondLogin->status().value(), LoginResponseStatus::Success);
    // This pointer is not asserted, so it may be null; the search for secrets at the end adds the
    // key only if it arrived.
    const auto secondKey = second->waitFor<UdpCryptKeyChangedEvent>();

    first->send(UserSessionInfosRequest(Request::nextRequestId(), right->userId()));
    const auto infos = first->waitFor<UserSessionInfosResponse>();
    ASSERT_NE(infos, nullptr);
    EXPECT_EQ(infos->userId(), right->userId());
    ASSERT_EQ(infos->userSessionInfos().size(), 2);
    QSet<QByteArray> hashes;
    for (const UserSessionInfo& info : infos->userSessionInfos()) {
        hashes.insert(info.userSessionIdHash());
        EXPECT_EQ(info.clientIpV4Address(), 0x7F000001u);
        EXPECT_EQ(info.clientType(), ClientType::LinuxDesktop);
    }
    // Comparing as sets leaves the order of the sessions open. Together with the size of 2
    // asserted above, it also rules out the same session being listed twice.
    EXPECT_EQ(hashes, QSet<QByteArray>({idHash(right->userSessionId()), idHash(secondLogin->userSessionId())}));

    // The second logs out: answered, then closed by the server.
    second->send(LogoutRequest(Request::nextRequestId()));
    EXPECT_NE(second->waitFor<LogoutResponse>(), nullptr);
    EXPECT_TRUE(second->waitForDisconnected());

    const auto third = connectTo(port);
    ASSERT_NE(third->handshake(21), nullptr);
    // The third connection never sends a password; it presents a session id from an earlier login.
    // The id of the logged-out session must be unknown by now, and that refusal must leave the
    // connection able to try the other id.
    third->send(InitConnectionRequest(Request::nextRequestId(), secondLogin->userSessionId()));
    const auto ended = third->waitFor<InitConnectionResponse>();
    ASSERT_NE(ended, nullptr);
    EXPECT_EQ(ended->status(), InitConnectionResponse::UserSessionNotFound);
    third->send(InitConnectionRequest(Request::nextRequestId(), right->userSessionId()));
    const auto restored = third->waitFor<InitConnectionResponse>();
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->status(), InitConnectionResponse::Success);
    // The same request drew only the login notice before a login, so an answer here shows that the
    // restored connection counts as logged in.
    third->send(UserSessionInfosRequest(Request::nextRequestId(), right->userId()));
    const auto afterLogout = third->waitFor<UserSessionInfosResponse>();
    ASSERT_NE(afterLogout, nullptr);
    // The first and third connections are both open on the same session id, yet one entry is
    // expected: the list counts sessions, not connections.
    ASSERT_EQ(afterLogout->userSessionInfos().size(), 1);
    EXPECT_EQ(afterLogout->userSessionInfos().first().userSessionIdHash(), idHash(right->userSessionId()));

    // Stopping first means that the lines written during shutdown are searched as well.
    server_test::stop(server);
    const QString log = server.output();
    EXPECT_FALSE(log.contains(AdminPassword));
    EXPECT_FALSE(log.contains(QStringLiteral("not-the-password")));
    QList<QByteArray> secrets = {right->userSessionId(), secondLogin->userSessionId(), key->udpCryptKey()};
    if (secondKey != nullptr)
        secrets.append(secondKey->udpCryptKey());
    // Each secret is tried in all four printed forms. On a hit the form found is printed with the
    // failure, which tells how the value got into the log.
    for (const QByteArray& secret : secrets) {
        for (const QString& form : printedForms(secret))
            EXPECT_FALSE(log.contains(form)) << form.toStdString();
    }
}

// The administrator acts and the second user watches. Most steps check two things: the reply to
// the one who asked, and the event or data that reaches the other connection.
TEST(LoginEndToEndTest, TwoUsersShareARoomAMessageAndAnAttachmentOverTls)
{
    ServerProcess server(server_test::serverPath());
    const quint16 port = startWithAdmin(&server);
    ASSERT_NE(port, 0) << server.output().toStdString();

    const auto admin = connectTo(port);
    ASSERT_NE(admin->handshake(21), nullptr);
    const auto adminLogin = login(admin.get(), AdminPassword);
    ASSERT_NE(adminLogin, nullptr);
    ASSERT_EQ(adminLogin->status().value(), LoginResponseStatus::Success);

    const QString userName = QStringLiteral("colleague");
    const QString userPassword = QStringLiteral("Other-pass-phrase-8");
    // Creating an account gets the same long timeout as a login.
    const auto created = ask<CreateUserResponse>(
        admin.get(), CreateUserRequest(Request::nextRequestId(), userName, userPassword, UserProperties()),
        HashTimeoutMs);
    ASSERT_NE(created, nullptr);
    ASSERT_FALSE(created->error().hasError()) << created->error().errorText().toStdString();
    const qint64 userId = created->createdUser().userId();
    ASSERT_GT(userId, 0);

    const auto user = connectTo(port);
    ASSERT_NE(user->handshake(21), nullptr);
    const auto userLogin = login(user.get(), userPassword, userName);
    ASSERT_NE(userLogin, nullptr);
    ASSERT_EQ(userLogin->status().value(), LoginResponseStatus::Success);
    // The id given at creation has to be the one the new user gets at login, because the room and
    // chart checks below use it for that user.
    EXPECT_EQ(userLogin->userId(), userId);

    // A public room of the administrator, then the user in it.
    const auto room = ask<CreatePublicRoomResponse>(
        admin.get(), CreatePublicRoomRequest(Request::nextRequestId(), QStringLiteral("Project")));
    ASSERT_NE(room, nullptr);
    ASSERT_FALSE(room->error().hasError()) << room->error().errorText().toStdString();
    const qint64 roomId = room->createdRoomId();
    // Takes out the sync events that have already arrived, without waiting for more. Otherwise one
    // left from before could satisfy the wait after the user is added to the room, and that check
    // would prove nothing.
    while (user->waitFor<DataSyncRequiredEvent>(0) != nullptr) {
    }
    const auto added = ask<AddUserToPublicRoomResponse>(
        admin.get(), AddUserToPublicRoomRequest(Request::nextRequestId(), userId, roomId));
    ASSERT_NE(added, nullptr);
    ASSERT_FALSE(added->error().hasError()) << added->error().errorText().toStdString();
    EXPECT_NE(user->waitFor<DataSyncRequiredEvent>(), nullptr);
    const auto chart =
        ask<UsersToRoomsChartResponse>(user.get(), UsersToRoomsChartRequest(Request::nextRequestId(), QByteArray()));
    ASSERT_NE(chart, nullptr);
    EXPECT_TRUE(chart->chart().roomIdToLastModifiedPairs().contains(roomId));
    // The room must appear in the user's chart and so must the relation that makes the user a
    // member; either one alone would not show that the chart is complete.
    EXPECT_FALSE(chart->chart().userToRoomRelations().findByUserIdAndRoomId(userId, roomId).isNull());

    // A message with a reaction.
    const QString text = QStringLiteral("The report, as promised");
    const auto message = ask<CreateTextMessageResponse>(
        admin.get(),
        CreateTextMessageRequest(Request::nextRequestId(), roomId, 0, TextMessageType::Regular,
                                 TextMarkupType::TextPlain, text, QByteArray()));
    ASSERT_NE(message, nullptr);
    ASSERT_FALSE(message->error().hasError()) << message->error().errorText().toStdString();
    const qint64 textMessageId = message->createdTextMessageId();
    // The event is matched by message id, so events about anything else are passed over instead of
    // failing the test.
    const auto createdEvent = waitForMatching<TextMessageCreatedEvent>(
        user.get(), [&](const TextMessageCreatedEvent& e) { return e.textMessage().textMessageId() == textMessageId; });
    ASSERT_NE(createdEvent, nullptr);
    EXPECT_EQ(createdEvent->textMessage().text(), text);

    // This character lies outside Unicode's Basic Multilingual Plane and takes two UTF-16 units in
    // a QString, so the comparison below also shows that such text survives the trip through the
    // server.
    const QString reaction = QStringLiteral("\U0001F44D");
    const auto reacted = ask<SetTextMessageUserReactionResponse>(
        admin.get(), SetTextMessageUserReactionRequest(Request::nextRequestId(), textMessageId, reaction));
    ASSERT_NE(reacted, nullptr);
    EXPECT_FALSE(reacted->error().hasError()) << reacted->error().errorText().toStdString();
    const auto changedEvent =
        waitForMatching<TextMessageChangedEvent>(user.get(), [&](const TextMessageChangedEvent& e) {
            // The size is tested before first() is called, since first() needs a non-empty list.
            // The match demands exactly one reaction, with this text, whose first user is the
            // administrator.
            const TextMessageUserReactions& reactions = e.textMessage().properties().textMessageUserReactions();
            return e.textMessage().textMessageId() == textMessageId && reactions.size() == 1
                && reactions.first().reactionText() == reaction
                && reactions.first().first().userId() == adminLogin->userId();
        });
    EXPECT_NE(changedEvent, nullptr);

    // A file of a few megabytes, its checksum, its upload in chunks.
    QByteArray file(3 * 1024 * 1024 + 4321, Qt::Uninitialized);
    // The fixed seed gives the same bytes on every run, so a failure can be repeated. bounded(256)
    // yields 0 to 255, and the loop writes every byte of the buffer that was left uninitialized.
    QRandomGenerator random(46);
    for (char& byte : file)
        byte = char(random.bounded(256));
    const QByteArray checksum = QCryptographicHash::hash(file, QCryptographicHash::Sha1);
    const auto attachment =
        ask<CreateAttachmentResponse>(admin.get(),
                                      CreateAttachmentRequest(Request::nextRequestId(), roomId, textMessageId,
                                                              QStringLiteral("report.bin"), file.size()));
    ASSERT_NE(attachment, nullptr);
    ASSERT_FALSE(attachment->attachment().isNull());
    const qint64 attachmentId = attachment->attachment().attachmentId();
    EXPECT_NE(
        waitForMatching<AttachmentCreatedEvent>(
            user.get(), [&](const AttachmentCreatedEvent& e) { return e.attachment().attachmentId() == attachmentId; }),
        nullptr);
    // The checksum is sent before the first chunk, and the attachment reported as ready must carry
    // the same value.
    const auto checksumSet = ask<SetAttachmentFileChecksumResponse>(
        admin.get(), SetAttachmentFileChecksumRequest(Request::nextRequestId(), attachmentId, checksum));
    ASSERT_NE(checksumSet, nullptr);
    ASSERT_FALSE(checksumSet->error().hasError()) << checksumSet->error().errorText().toStdString();
    const qint64 uploadChunkSize = 512 * 1024;
    // The file has 3150049 bytes, so with chunks of 524288 there are seven appends: six full ones
    // up to offset 3145728, then one of 4321 bytes, because mid() stops at the end of the data.
    for (qint64 offset = 0; offset < file.size(); offset += uploadChunkSize) {
        const auto appended =
            ask<AppendAttachmentChunkResponse>(admin.get(),
                                               AppendAttachmentChunkRequest(Request::nextRequestId(), attachmentId,
                                                                            offset, file.mid(offset, uploadChunkSize)));
        ASSERT_NE(appended, nullptr) << offset;
        ASSERT_EQ(appended->error().value(), AppendAttachmentChunkError::NoError) << offset;
    }
    // Progress events for parts of the file may come first; only the one whose count equals the
    // whole size ends this wait.
    EXPECT_NE(waitForMatching<AttachmentUploadProgressEvent>(user.get(),
                                                             [&](const AttachmentUploadProgressEvent& e) {
                                                                 return e.attachmentId() == attachmentId
                                                                     && e.numberOfBytesDone() == file.size();
                                                             }),
              nullptr);
    // The download below starts only once the state says that the file is ready, and the other
    // user learns this from the event, not from the uploader's replies.
    const auto ready = waitForMatching<AttachmentChangedEvent>(user.get(), [&](const AttachmentChangedEvent& e) {
        return e.attachment().attachmentId() == attachmentId
            && e.attachment().attachmentState() == AttachmentState::ReadyForDownloadFromServerToClient;
    });
    ASSERT_NE(ready, nullptr);
    EXPECT_EQ(ready->attachment().fileChecksum(), checksum);

    // The user's download, in chunks of the default size.
    QByteArray downloaded;
    int chunks = 0;
    // The second condition bounds the loop. With a quotient of 3 it lets in rounds 0 to 3, four in
    // all, which is enough for three full chunks and a rest. Short replies would then run out of
    // rounds and fail the size check.
    while (downloaded.size() < file.size() && chunks <= file.size() / AttachmentChunkRequest::kDefaultDataChunkLength) {
        const auto chunk = ask<AttachmentChunkResponse>(
            user.get(),
            AttachmentChunkRequest(Request::nextRequestId(), attachmentId, downloaded.size(),
                                   AttachmentChunkRequest::kDefaultDataChunkLength));
        ASSERT_NE(chunk, nullptr) << downloaded.size();
        ASSERT_FALSE(chunk->error().hasError()) << chunk->error().errorText().toStdString();
        // The next offset is always the number of bytes received so far, so the answer must start
        // exactly there for the pieces to join up. Data must not be empty either, or the round
        // would make no progress.
        ASSERT_EQ(chunk->offset(), downloaded.size());
        ASSERT_FALSE(chunk->data().isEmpty());
        EXPECT_LE(chunk->data().size(), AttachmentChunkRequest::kDefaultDataChunkLength);
        downloaded += chunk->data();
        ++chunks;
    }
    EXPECT_EQ(chunks, 4);
    EXPECT_EQ(downloaded.size(), file.size());
    // Size alone would not notice changed or misplaced bytes; the hash of the joined pieces does.
    EXPECT_EQ(QCryptographicHash::hash(downloaded, QCryptographicHash::Sha1), checksum);

    server_test::stop(server);
    EXPECT_FALSE(server.output().contains(userPassword));
}

// Five wrong passwords, then the right one: it waits for the delay and logs in, natively and by
// Basic alike; it is never answered as a wrong password.
TEST(LoginEndToEndTest, TheRightPasswordDuringTheBackoffLogsInAfterTheDelay)
{
    ServerProcess server(server_test::serverPath());
    const quint16 port = startWithAdmin(&server);
    ASSERT_NE(port, 0) << server.output().toStdString();

    const auto client = connectTo(port);
    ASSERT_NE(client->handshake(21), nullptr);
    for (int i = 0; i < 5; ++i) {
        // The passwords differ, wrong-0 to wrong-4, so these are five separate wrong guesses and
        // not one repeated.
        const auto wrong = login(client.get(), QStringLiteral("wrong-%1").arg(i));
        ASSERT_NE(wrong, nullptr);
        EXPECT_EQ(wrong->status().value(), LoginResponseStatus::InvalidPasswordError);
    }
    // The delay falls within this wait, so the timeout in login() has to cover both the delay and
    // the password check.
    const auto right = login(client.get(), AdminPassword);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(right->status().value(), LoginResponseStatus::Success);

    const auto basicStatus = [&](const QString& password) {
        // With these options curl stays silent, accepts the self-signed certificate, throws the
        // body away and prints only the HTTP status. The result can therefore be compared directly
        // with "401" or "200".
        return server_test::curl({QStringLiteral("-sk"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                                  QStringLiteral("-w"), QStringLiteral("%{http_code}"), QStringLiteral("-u"),
                                  AdminName + QLatin1Char(':') + password,
                                  QStringLiteral("https://127.0.0.1:%1/api/v1/status").arg(port)});
    };
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(basicStatus(QStringLiteral("wrong-%1").arg(i)), "401") << i;
    EXPECT_EQ(basicStatus(AdminPassword), "200");

    server_test::stop(server);
    // Two lines are expected over the native round and the Basic round, both reporting 5 failed
    // checks and 1000 ms. A count that ran on past the successful native login would give a higher
    // number in the second round.
    EXPECT_EQ(server.outputCount(QStringLiteral("Logins of \"admin\" from 127.0.0.1 are held back for 1000 ms after 5 "
                                                "failed checks")),
              2);
    EXPECT_EQ(server.outputCount(QStringLiteral("refused: held back")), 0);
}

// The accounts' known login sources are kept in the storage directory, the owner's only, and read
// at the next start: what that start adds joins them.
TEST(LoginEndToEndTest, TheKnownLoginSourcesAreKeptAcrossARestart)
{
    ServerProcess server(server_test::serverPath());
    const quint16 port = startWithAdmin(&server);
    ASSERT_NE(port, 0) << server.output().toStdString();
    server_test::nativeLogin(port, AdminName, AdminPassword);
    server_test::stop(server);
    const QString path = server.storageDir() + QStringLiteral("/known_login_sources");
    ASSERT_TRUE(QFileInfo::exists(path));
    // Qt may report the "user" bits as well, so the mask removes them before the comparison. What
    // is left must be exactly read and write for the owner, or 0600.
    EXPECT_EQ(QFile::permissions(path) & ModeBits, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    ASSERT_TRUE(server.start(server.defaultArgs()));
    const quint16 again = server.waitForListeningPort();
    ASSERT_NE(again, 0) << server.output().toStdString();
    CalyteTestClient client;
    client.socket()->setPeerVerifyMode(QSslSocket::VerifyNone);
    ASSERT_TRUE(client.socket()->bind(QHostAddress(QStringLiteral("127.0.0.2"))));
    ASSERT_TRUE(client.connectToServer(again));
    ASSERT_NE(client.handshake(21), nullptr);
    const auto answer = login(&client, AdminPassword);
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->status().value(), LoginResponseStatus::Success);
    server_test::stop(server);

    // The file is read with the server's own class after the second stop. Exactly two entries are
    // expected: one from before the restart, which must have been loaded and kept, and one from
    // after it.
    KnownLoginSources sources;
    ASSERT_TRUE(sources.load(path));
    EXPECT_EQ(sources.size(), 2);
    EXPECT_TRUE(sources.contains(QStringLiteral("admin"), QStringLiteral("127.0.0.1")));
    EXPECT_TRUE(sources.contains(QStringLiteral("admin"), QStringLiteral("127.0.0.2")));
}
