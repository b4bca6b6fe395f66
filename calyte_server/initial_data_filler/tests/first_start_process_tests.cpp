/*
 * Runs the real server as a process and checks what its first start leaves behind. Logins are
 * tested over the network while the server listens; the stored content is then read straight from
 * the database file once the server has stopped. The tests cover the default content and its
 * survival of a restart, the cloud mode with passwords from the environment, the flagging of
 * accounts on default passwords, and a database that already has a user and must be left alone.
 */
#include "CalyteTestClient.h"
#include "EngineImpl.h"
#include "LoginRequest.h"
#include "LoginResponse.h"
#include "EngineTestSupport.h"
#include "ProcessTestSupport.h"
#include "ReadOnlyDatabase.h"
#include "TestUtil.h"
#include "TextMessageProperties.h"
#include "User.h"
#include "UserProperties.h"
#include "UserToRoomRelationProperties.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QSslSocket>
#include <csignal>
#include <gtest/gtest.h>

using test_support::ServerProcess;

namespace {

// One row of the USER table, with the nickname already decoded from the PROPERTIES value.
struct StoredUser
{
    qint64 userId;
    QString userName;
    QString passwordHash;
    bool isAdmin;
    QString nickname;
    qint64 createdUtcMillis;
    qint64 lastModifiedUtcMillis;
};

// Returns the users in ID order, on which the checks by index in expectFirstStartContent() rely.
QList<StoredUser> storedUsers(const ReadOnlyDatabase& db)
{
    QList<StoredUser> users;
    for (const QVariantList& row : db.rows("SELECT USER_ID, USER_NAME, PASSWORD_HASH, IS_ADMIN, PROPERTIES, "
                                           "CREATED_UTC_MILLIS, LAST_MODIFIED_UTC_MILLIS, ACCOUNT_STATUS "
                                           "FROM USER ORDER BY USER_ID")) {
        // Column 7 is the account status, which is checked here and not kept in StoredUser.
        EXPECT_EQ(row.at(7).toInt(), 0) << "active";
        users.append({row.at(0).toLongLong(), row.at(1).toString(), row.at(2).toString(), row.at(3).toInt() != 0,
                      UserProperties::fromByteArray(row.at(4).toByteArray()).nickname(), row.at(5).toLongLong(),
                      row.at(6).toLongLong()});
    }
    return users;
}

// Row counts of five tables, compared as a whole to show whether a start added or removed
// anything.
struct Counts
{
    qint64 users;
    qint64 pictures;
    qint64 rooms;
    qint64 relations;
    qint64 messages;
    bool operator==(const Counts& o) const
    {
        return users == o.users && pictures == o.pictures && rooms == o.rooms && relations == o.relations
               && messages == o.messages;
    }
};

Counts counts(const QString& databaseFilePath)
{
    const ReadOnlyDatabase db(databaseFilePath);
    // The order must match the members of Counts, as they are filled by position. A query that
    // fails gives -1, which no real count can equal.
    return {db.number("SELECT COUNT(*) FROM USER"), db.number("SELECT COUNT(*) FROM USER_PICTURE"),
            db.number("SELECT COUNT(*) FROM ROOM"), db.number("SELECT COUNT(*) FROM USER_TO_ROOM_RELATION"),
            db.number("SELECT COUNT(*) FROM TEXT_MESSAGE")};
}

// Checks the first-start content; the passwords are those the accounts must log in with.
void expectFirstStartContent(const QString& databaseFilePath, bool isCloudMode, const QString& adminPassword,
                             const QString& bobPassword, const QString& alicePassword, qint64 startUtcMillis)
{
    const ReadOnlyDatabase db(databaseFilePath);
    // An ASSERT leaves only this function. It is used where the code below could not go on, such
    // as before the accesses by index.
    ASSERT_TRUE(db.isOpen());
    const QList<StoredUser> users = storedUsers(db);
    ASSERT_EQ(users.size(), 3);
    // Listed in the expected order of user IDs: administrator, bob, alice.
    const struct
    {
        const char* userName;
        const char* nickname;
        bool isAdmin;
        QString password;
    } expected[] = {{"admin", "Admin", true, adminPassword},
                    {"bob", "Bob (Test User)", false, bobPassword},
                    {"alice", "Alice (Test User)", false, alicePassword}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i].userName);
        EXPECT_EQ(users[i].userName, expected[i].userName);
        EXPECT_EQ(users[i].nickname, expected[i].nickname);
        EXPECT_EQ(users[i].isAdmin, expected[i].isAdmin);
        EXPECT_TRUE(User::verifyPassword(expected[i].password, users[i].passwordHash));
        // Also tries a wrong password, so that a check accepting everything would not pass.
        EXPECT_FALSE(User::verifyPassword(expected[i].password + "x", users[i].passwordHash));
        EXPECT_EQ(users[i].createdUtcMillis, users[i].lastModifiedUtcMillis);
        // Only the administrator has times of zero, and only in cloud mode; the others are dated
        // at or after the start of the test.
        if (i == 0 && isCloudMode)
            EXPECT_EQ(users[i].createdUtcMillis, 0);
        else
            EXPECT_GE(users[i].createdUtcMillis, startUtcMillis);
    }

    const QList<QVariantList> pictures = db.rows("SELECT USER_ID, IMAGE_DATA FROM USER_PICTURE ORDER BY USER_ID");
    ASSERT_EQ(pictures.size(), 3);
    // Collects the raw image bytes; three distinct entries mean that no two accounts share a
    // picture.
    QSet<QByteArray> distinctPictures;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pictures[i].at(0).toLongLong(), users[i].userId);
        // Data that is not a PNG gives a null image, which then fails the size check.
        const QImage image = QImage::fromData(pictures[i].at(1).toByteArray(), "PNG");
        EXPECT_EQ(image.size(), QSize(400, 400));
        EXPECT_FALSE(image.hasAlphaChannel());
        distinctPictures.insert(pictures[i].at(1).toByteArray());
    }
    EXPECT_EQ(distinctPictures.size(), 3);

    const qint64 adminId = users[0].userId;
    const qint64 bobId = users[1].userId;
    const qint64 aliceId = users[2].userId;
    const QList<QVariantList> rooms = db.rows("SELECT ROOM_ID, ROOM_TYPE, ROOM_NAME FROM ROOM ORDER BY ROOM_ID");
    ASSERT_EQ(rooms.size(), 3);
    // The two rooms of type 0 are unnamed in these checks and are told apart by ID order; the room
    // of type 1 is the welcome room.
    EXPECT_EQ(rooms[0].at(1).toInt(), 0);
    EXPECT_EQ(rooms[1].at(1).toInt(), 0);
    EXPECT_EQ(rooms[2].at(1).toInt(), 1);
    EXPECT_EQ(rooms[2].at(2).toString(), "Welcome!");
    const qint64 adminBobRoomId = rooms[0].at(0).toLongLong();
    const qint64 adminAliceRoomId = rooms[1].at(0).toLongLong();
    const qint64 welcomeRoomId = rooms[2].at(0).toLongLong();

    // Maps each room to pairs of user ID and pinned flag. The query sorts by user ID, so the lists
    // can be compared directly.
    QMap<qint64, QList<QPair<qint64, bool>>> membersByRoom;
    for (const QVariantList& row :
         db.rows("SELECT ROOM_ID, USER_ID, PROPERTIES FROM USER_TO_ROOM_RELATION ORDER BY ROOM_ID, USER_ID")) {
        membersByRoom[row.at(0).toLongLong()].append(
            {row.at(1).toLongLong(), UserToRoomRelationProperties::fromByteArray(row.at(2).toByteArray()).isPinned()});
    }
    using Members = QList<QPair<qint64, bool>>;
    // Two rooms pair the administrator with one test user each, unpinned, while the welcome room
    // holds all three users and is pinned for each of them. A missing room gives an empty list and
    // fails.
    EXPECT_EQ(membersByRoom.value(adminBobRoomId), (Members{{adminId, false}, {bobId, false}}));
    EXPECT_EQ(membersByRoom.value(adminAliceRoomId), (Members{{adminId, false}, {aliceId, false}}));
    EXPECT_EQ(membersByRoom.value(welcomeRoomId), (Members{{adminId, true}, {bobId, true}, {aliceId, true}}));

    const QList<QVariantList> messages =
        db.rows("SELECT USER_ID, ROOM_ID, PARENT_TEXT_MESSAGE_ID, TEXT_MESSAGE_TYPE, TEXT_MARKUP_TYPE, "
                "TEXT_MESSAGE_TEXT, PROPERTIES FROM TEXT_MESSAGE ORDER BY TEXT_MESSAGE_ID");
    ASSERT_EQ(messages.size(), 3);
    // Entry i belongs to message i in ID order: bob and alice each write in their room with the
    // administrator, then bob writes in the welcome room.
    const QPair<qint64, qint64> authorsAndRooms[] = {
        {bobId, adminBobRoomId}, {aliceId, adminAliceRoomId}, {bobId, welcomeRoomId}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(messages[i].at(0).toLongLong(), authorsAndRooms[i].first);
        EXPECT_EQ(messages[i].at(1).toLongLong(), authorsAndRooms[i].second);
        // Parent 0 means a top-level message.
        EXPECT_EQ(messages[i].at(2).toLongLong(), 0);
        EXPECT_EQ(messages[i].at(3).toInt(), 0);
        EXPECT_EQ(messages[i].at(4).toInt(), 2);
        EXPECT_TRUE(messages[i].at(5).toString().startsWith("\n<"));
        // The author must be among those who have read the message.
        EXPECT_TRUE(TextMessageProperties::fromByteArray(messages[i].at(6).toByteArray())
                        .textMessageReadTimestamps()
                        .contains(authorsAndRooms[i].first));
    }
    EXPECT_TRUE(messages[0].at(5).toString().contains("<em>bob</em>"));
    // The message shows the password as HTML, so the expected text is escaped as well; this
    // matters for a password with an ampersand, as in the cloud mode test.
    EXPECT_TRUE(messages[0].at(5).toString().contains("<em>" + bobPassword.toHtmlEscaped() + "</em>"));
    EXPECT_TRUE(messages[1].at(5).toString().contains("<em>alice</em>"));
    EXPECT_TRUE(messages[1].at(5).toString().contains("<em>" + alicePassword.toHtmlEscaped() + "</em>"));
    const QString welcome = messages[2].at(5).toString();
    EXPECT_TRUE(welcome.contains("<h2>")) << welcome.toStdString();
    // The character lies outside the 16-bit range, hence the 32-bit literal and fromUcs4().
    EXPECT_TRUE(welcome.contains(QString::fromUcs4(U"\U0001F44B</h2>")));
    // Counts the list items by their exact line start, a newline and a tab.
    EXPECT_EQ(welcome.count("\n\t<li>"), 5);
}

// Logs each account in over the native protocol and expects the given outcome.
void expectLogins(quint16 port, const QList<std::pair<QString, QString>>& accounts, bool succeeds)
{
    using namespace client_server_protocol;
    // Each account gets a client and a connection of its own, so one login cannot influence the
    // next.
    for (const auto& [userName, password] : accounts) {
        SCOPED_TRACE(userName.toStdString());
        test_support::CalyteTestClient client;
        // The server's own self-signed certificate.
        client.socket()->setPeerVerifyMode(QSslSocket::VerifyNone);
        ASSERT_TRUE(client.connectToServer(port));
        ASSERT_NE(client.handshake(), nullptr);
        client.send(LoginRequest(Request::nextRequestId(), userName, password, ClientType::LinuxDesktop, QString(), false));
        // Slow hashes under the sanitizers.
        const auto answer = client.waitFor<LoginResponse>(30000);
        // A refused login must be answered too: no answer within the time limit is a failure,
        // whichever outcome is expected.
        ASSERT_NE(answer, nullptr);
        EXPECT_EQ(answer->status().value() == LoginResponseStatus::Success, succeeds);
    }
}

// Starts the same server twice on one storage. The first start must create the content, the second
// must leave all row counts as they were.
TEST(FirstStartProcessTest, EmptyStorageGetsTheFirstStartContentOnceAndKeepsItOnTheNextStart)
{
    ServerProcess server(filler_test::serverPath());
    // Taken before the server starts, so it is a lower bound for the creation times in the
    // database.
    const qint64 start = QDateTime::currentMSecsSinceEpoch();
    filler_test::runUntilListening(server, {}, [](quint16 port) {
        expectLogins(port, {{"admin", "tovix"}, {"bob", "qeb"}, {"alice", "morna"}}, true);
        // Another account's valid password must not work for bob.
        expectLogins(port, {{"bob", "morna"}}, false);
    });
    expectFirstStartContent(server.databaseFilePath(), false, "tovix", "qeb", "morna", start);
    const Counts first = counts(server.databaseFilePath());
    // Three users, pictures, rooms and messages; the 7 relations are two rooms with 2 members and
    // one with 3.
    EXPECT_EQ(first, (Counts{3, 3, 3, 7, 3}));

    filler_test::runUntilListening(server);
    EXPECT_EQ(counts(server.databaseFilePath()), first);
}

// Covers the three cases of a password variable in one run: two are set to a value, with
// characters that need HTML escaping, and one is set but empty.
TEST(FirstStartProcessTest, HostedModeAdministratorHasTimesZeroAndOverriddenPasswordsAreUsed)
{
    ServerProcess server(filler_test::serverPath());
    server.setEnvironmentValue("CALYTE_INITIAL_ADMIN_PASSWORD", "Admin-Pass<1>");
    server.setEnvironmentValue("CALYTE_INITIAL_BOB_PASSWORD", "bob & co");
    // Set but empty, which must give a warning and keep the default.
    server.setEnvironmentValue("CALYTE_INITIAL_ALICE_PASSWORD", "");
    const qint64 start = QDateTime::currentMSecsSinceEpoch();
    filler_test::runUntilListening(server, {"--cloud", "--control-server", "127.0.0.1:1"}, [](quint16 port) {
        expectLogins(port, {{"admin", "Admin-Pass<1>"}, {"bob", "bob & co"}, {"alice", "morna"}}, true);
        // Where a password was overridden, the built-in default must no longer work.
        expectLogins(port, {{"admin", "tovix"}, {"bob", "qeb"}}, false);
    });
    EXPECT_TRUE(server.output().contains("CALYTE_INITIAL_ALICE_PASSWORD is empty; the default initial password is kept"));
    expectFirstStartContent(server.databaseFilePath(), true, "Admin-Pass<1>", "bob & co", "morna", start);
}

// Two accounts keep their built-in defaults, one got its own password from the environment.
TEST(FirstStartProcessTest, AccountsOnTheirBuiltInDefaultPasswordsAreFlaggedAndNamedAtEveryStart)
{
    ServerProcess server(filler_test::serverPath());
    server.setEnvironmentValue("CALYTE_INITIAL_BOB_PASSWORD", "Bob-own-pass-9");
    const QString warning = QStringLiteral("These accounts still have their built-in default passwords and log in "
                                           "only from a loopback address: \"admin\", \"alice\"; ");
    // The second start finds the accounts already stored and must warn again, so the warning
    // cannot depend on creating them.
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        filler_test::runUntilListening(server, {}, [&](quint16) {
            // The check runs on the pool once the server listens. Slow hashes under the sanitizers.
            EXPECT_TRUE(server.waitForOutput(warning, 60000)) << server.output().toStdString();
        });
        // The expected count is 1 in the second round as well: the warning appears once per start.
        EXPECT_EQ(server.outputCount(warning), 1);
    }
    const QString output = server.output();
    EXPECT_TRUE(output.contains(warning + QStringLiteral("change it with --change-password")));
    // Neither the defaults nor the password from the environment may appear in the output.
    for (const char* password : {"tovix", "morna", "Bob-own-pass-9"})
        EXPECT_FALSE(output.contains(QString::fromLatin1(password))) << password;

    const ReadOnlyDatabase db(server.databaseFilePath());
    ASSERT_TRUE(db.isOpen());
    // Comparing the whole map also fails on a missing or an additional user. Only bob, who got his
    // own password, is not forced to change it.
    QMap<QString, bool> forced;
    for (const QVariantList& row : db.rows("SELECT USER_NAME, PROPERTIES FROM USER"))
        forced[row.at(0).toString()] =
            UserProperties::fromByteArray(row.at(1).toByteArray()).isUserForcedToChangeItsPassword();
    EXPECT_EQ(forced, (QMap<QString, bool>{{"admin", true}, {"alice", true}, {"bob", false}}));
}

// A database whose only user is suspended.
void storeSuspendedUserOnly(const QString& storageDir)
{
    ASSERT_TRUE(QDir().mkpath(storageDir));
    // The engine is local and destroyed on return, before the caller starts the server on the same
    // directory.
    engine_impl::EngineImpl engine(engine_test::createFixtureStorage(storageDir), nullptr);
    engine.userEngine()->createUser(User(engine.userEngine()->nextUserId(), "sleeper", User::passwordHash("x"),
                                         UserStatus::Suspended, false, UserProperties(), 1, 1));
}

// One stored user, even a suspended one, must keep both the first-start content and the test-data
// fill away. The two passes run without and with a fill configuration, each on a new
// ServerProcess.
TEST(FirstStartProcessTest, DatabaseWithOnlyASuspendedUserGetsNothing)
{
    for (const bool withTestData : {false, true}) {
        SCOPED_TRACE(withTestData);
        ServerProcess server(filler_test::serverPath());
        // Has to come before the start, so that the server finds the user already stored.
        storeSuspendedUserOnly(server.storageDir());
        QStringList args;
        if (withTestData) {
            QFile config(server.dir() + "/filler.json");
            ASSERT_TRUE(config.open(QIODevice::WriteOnly));
            config.write(R"({"total_number_of_users": 5, "number_of_private_rooms_per_user": 2})");
            // Closing writes the buffered text to disk before the server reads the file.
            config.close();
            args = QStringList{"--test-data-filler-config", config.fileName()};
        }
        ASSERT_TRUE(server.start(server.defaultArgs() + args));
        ASSERT_NE(server.waitForListeningPort(), 0) << server.output().toStdString();
        // The test-data fill would have started by now; give it a few slices.
        test_support::processEventsFor(300);
        ASSERT_TRUE(server.sendSignal(SIGTERM));
        ASSERT_TRUE(server.waitForFinished());
        EXPECT_EQ(server.exitCode(), 0);
        // This is the line UserPopulator logs when it starts, so its absence shows that no users
        // were being filled in.
        EXPECT_FALSE(server.output().contains("### Creating users..."));
        // Just the suspended user, without a picture, room, relation or message.
        EXPECT_EQ(counts(server.databaseFilePath()), (Counts{1, 0, 0, 0, 0}));
    }
}

}  // namespace
