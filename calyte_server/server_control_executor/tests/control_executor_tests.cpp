/*
 * Runs the control executor over a real engine in two ways. ControlExecutorTest connects it to a
 * ControlPeer owned by the fixture, sends messages from there and judges the outcome by the
 * payloads that come back, the captured log and the users in the engine. AdminAccountCommandTest
 * leaves the connection out and hands the administrator command straight to its handler, so the
 * stored user can be checked as soon as the call returns. In both fixtures the base class sets up
 * first, the executor is built on engine(), and the executor is released before the base class
 * tears down.
 */
#include "CalyteServerControlExecutorImpl.h"
#include "ControlMessageHandlers.h"
#include "ControlPeer.h"
#include "EngineTestSupport.h"
#include "LogCapture.h"
#include "TestUtil.h"
#include "UserEngine.h"
#include "calyte_server_control_protocol/CreateOrUpdateAdminAccountCommand.h"
#include "calyte_server_control_protocol/PingRequest.h"
#include "calyte_server_control_protocol/PingResponse.h"
#include "calyte_server_control_protocol/ServerErrorEvent.h"
#include "calyte_server_control_protocol/ServerInitialInfoRequest.h"
#include "calyte_server_control_protocol/ServerInitialInfoResponse.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <gtest/gtest.h>

#include <memory>

using namespace calyte_server_control_protocol;
using calyte_server_control_executor_impl::CalyteServerControlExecutorImpl;
using calyte_server_control_executor_impl::CreateOrUpdateAdminAccountCommandHandler;
using test_support::LogCapture;
using test_support::processEventsFor;
using test_support::waitFor;

namespace {

// Short enough for a test to see several timer pings within about a second.
constexpr int kPingIntervalMs = 300;
const HostPort kListening(QStringLiteral("192.0.2.7"), 4433);

// The decoded payloads the peer received, of one type.
template <typename Message>
QList<Message> received(const ControlPeer& peer)
{
    // Every call decodes the whole payload list again, so a waitFor condition built on it sees
    // messages that arrived since the previous poll.
    QList<Message> found;
    for (const QByteArray& payload : peer.payloads()) {
        const std::unique_ptr<NetworkMessage> message = NetworkMessage::createFromByteArray(payload);
        // A default-constructed Message supplies the type value to compare with; the cast below
        // relies on that match. Payloads that do not decode are skipped, and the list holds copies
        // that outlive the decoded message.
        if (message != nullptr && message->type() == Message().type())
            found.append(*static_cast<const Message*>(message.get()));
    }
    return found;
}

}  // namespace

// The executor connected to a control peer of the tests, over a real engine.
class ControlExecutorTest : public engine_test::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        ASSERT_TRUE(peer.listen());
        // Taken before the constructor runs, so it is a lower bound for the moment the ping timer
        // starts and for every ping timestamp.
        createdAt = QDateTime::currentMSecsSinceEpoch();
        executor = std::make_unique<CalyteServerControlExecutorImpl>(
            engine(), HostPort(QStringLiteral("localhost"), peer.port()), kListening, nullptr, kPingIntervalMs, 50);
        executor->start();
        // Each test body starts with one encrypted connection and the first payload already
        // received. If this fails, gtest skips the body but still calls TearDown().
        ASSERT_TRUE(waitFor([&] { return peer.encryptedCount() == 1 && !peer.payloads().isEmpty(); }));
    }

    void TearDown() override
    {
        // The executor was built on engine(), so it has to go before the base class takes its
        // turn.
        executor.reset();
        EngineTest::TearDown();
    }

    ControlPeer peer;
    qint64 createdAt = 0;
    std::unique_ptr<CalyteServerControlExecutorImpl> executor;
};

TEST_F(ControlExecutorTest, PingsAtTheConnectionAndThenEveryIntervalFromCreation)
{
    const QList<PingRequest> first = received<PingRequest>(peer);
    ASSERT_EQ(first.size(), 1);
    // The executor runs inside the test process, so its process id is the test's own.
    EXPECT_EQ(first.at(0).processId(), QCoreApplication::applicationPid());
    EXPECT_GE(first.at(0).clientTimestampUtcMillis(), createdAt);
    EXPECT_LE(first.at(0).clientTimestampUtcMillis(), QDateTime::currentMSecsSinceEpoch());

    // Three pings are the one sent at the connection plus two from the timer.
    ASSERT_TRUE(waitFor([&] { return received<PingRequest>(peer).size() == 3; }));
    const QList<PingRequest> pings = received<PingRequest>(peer);
    // The timer counts from the executor's creation, not from the connection: its pings fall on
    // whole intervals after createdAt.
    for (int i = 1; i < pings.size(); ++i) {
        const qint64 sinceCreation = pings.at(i).clientTimestampUtcMillis() - createdAt;
        // Rounds to the nearest whole interval: a ping 590 ms after createdAt gives (590 + 150) /
        // 300 = 2, and the bounds below then are 520 and 750 ms.
        const qint64 intervals = (sinceCreation + kPingIntervalMs / 2) / kPingIntervalMs;
        // Greater is allowed because a slow connection or a busy machine can let intervals pass
        // before the ping in question; a ping ahead of its turn is not.
        EXPECT_GE(intervals, i);
        // A coarse timer may fire up to 5 % of its interval early.
        EXPECT_GE(sinceCreation, intervals * kPingIntervalMs * 9 / 10 - 20) << i;
        EXPECT_LT(sinceCreation, intervals * kPingIntervalMs + kPingIntervalMs / 2) << i;
    }
    EXPECT_GT(pings.at(1).requestId(), pings.at(0).requestId());
    EXPECT_GT(pings.at(2).requestId(), pings.at(1).requestId());
}

TEST_F(ControlExecutorTest, AnswersTheInitialInfoRequestWithTheServersFacts)
{
    // The id 77 must come back in the answer, which is how a request and its response are paired.
    ASSERT_TRUE(peer.sendFrame(ServerInitialInfoRequest(77).toByteArray()));
    ASSERT_TRUE(waitFor([&] { return !received<ServerInitialInfoResponse>(peer).isEmpty(); }));
    const ServerInitialInfoResponse answer = received<ServerInitialInfoResponse>(peer).at(0);
    EXPECT_EQ(answer.requestId(), 77);
    EXPECT_EQ(answer.processId(), QCoreApplication::applicationPid());
    EXPECT_EQ(answer.workingDirectory(), QDir::currentPath());
    EXPECT_TRUE(QDir::isAbsolutePath(answer.workingDirectory()));
    EXPECT_EQ(answer.host(), kListening.host());
    EXPECT_EQ(answer.port(), kListening.port());
}

TEST_F(ControlExecutorTest, LogsErrorsAndUnexpectedMessagesAndKeepsTheLink)
{
    LogCapture log;
    // Five messages that call for no answer go first and the request that does comes last. Its
    // answer is the sign that the earlier frames have been handled, so the log can be checked
    // without a fixed delay.
    ASSERT_TRUE(peer.sendFrame(ServerErrorEvent(QStringLiteral("quota exceeded")).toByteArray()));
    ASSERT_TRUE(peer.sendFrame(PingRequest(5, 1, 2).toByteArray()));
    ASSERT_TRUE(peer.sendFrame(ServerInitialInfoResponse(6, 1, QStringLiteral("/"), QStringLiteral("h"), 1).toByteArray()));
    ASSERT_TRUE(peer.sendFrame(PingResponse().toByteArray()));
    // QByteArrayLiteral takes the length from the literal itself, so the leading zero byte does
    // not end the payload as it would in a plain C string.
    ASSERT_TRUE(peer.sendFrame(QByteArrayLiteral("\x00\x0c\x01")));
    ASSERT_TRUE(peer.sendFrame(ServerInitialInfoRequest(8).toByteArray()));
    ASSERT_TRUE(waitFor([&] { return !received<ServerInitialInfoResponse>(peer).isEmpty(); }));

    EXPECT_TRUE(log.contains(QtWarningMsg, QStringLiteral("quota exceeded")));
    EXPECT_TRUE(log.contains(QtCriticalMsg, QStringLiteral("Unexpected NetworkMessageType: 10")));
    EXPECT_TRUE(log.contains(QtCriticalMsg, QStringLiteral("Unexpected NetworkMessageType: 13")));
    // A ping response is a normal message in this direction, so its type must not be reported at
    // any log level.
    EXPECT_FALSE(log.contains(QStringLiteral("Unexpected NetworkMessageType: 11")));
    EXPECT_TRUE(log.contains(QtCriticalMsg, QStringLiteral("Cannot create Message from QByteArray")));
    // Only the last request is answered, on the same connection.
    EXPECT_EQ(received<ServerInitialInfoResponse>(peer).size(), 1);
    EXPECT_EQ(received<ServerInitialInfoResponse>(peer).at(0).requestId(), 8);
    // Still the connection made in SetUp(): neither the error event nor the undecodable payload
    // made the executor reconnect.
    EXPECT_EQ(peer.connectionCount(), 1);
}

TEST_F(ControlExecutorTest, AdminCommandFromThePeerReachesTheEngine)
{
    // The command carries the hash, not the password; the check at the end shows that the stored
    // hash still verifies the password.
    const QString hash = User::passwordHash(QStringLiteral("from-the-peer"));
    ASSERT_TRUE(peer.sendFrame(CreateOrUpdateAdminAccountCommand(QStringLiteral("ops"), hash, 1000).toByteArray()));
    ASSERT_TRUE(waitFor([&] { return !engine()->userEngine()->findUserByUserName(QStringLiteral("ops")).isNull(); }));
    EXPECT_TRUE(User::verifyPassword(QStringLiteral("from-the-peer"),
                                     engine()->userEngine()->findUserByUserName(QStringLiteral("ops")).passwordHash()));
}

// The administrator command on a real engine; the executor is never started.
class AdminAccountCommandTest : public engine_test::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        executor = std::make_unique<CalyteServerControlExecutorImpl>(engine(), HostPort(QStringLiteral("localhost"), 1),
                                                                     kListening, nullptr);
    }

    void TearDown() override
    {
        executor.reset();
        EngineTest::TearDown();
    }

    // Stores a user whose fields differ from those of a newly created administrator: suspended,
    // created at 5, nickname "Nick " plus the name. A command that rebuilt the account instead of
    // updating it would show up in them. Returns the user as read back from the engine.
    User store(const QString& userName, bool isAdmin, qint64 lastModified)
    {
        UserProperties properties;
        properties.setNickname(QStringLiteral("Nick ") + userName);
        UserEngine* users = engine()->userEngine();
        users->createUser(User(users->nextUserId(), userName, User::passwordHash(QStringLiteral("old")),
                               UserStatus::Suspended, isAdmin, properties, 5, lastModified));
        return users->findUserByUserName(userName);
    }

    User find(const QString& userName) const { return engine()->userEngine()->findUserByUserName(userName); }

    void run(const QString& userName, const QString& hash, qint64 time)
    {
        CreateOrUpdateAdminAccountCommandHandler::handle(CreateOrUpdateAdminAccountCommand(userName, hash, time),
                                                         executor.get());
    }

    std::unique_ptr<CalyteServerControlExecutorImpl> executor;
};

TEST_F(AdminAccountCommandTest, NewerCommandReplacesThePasswordOnlyInBothHashForms)
{
    // The second accepted hash form is a bare SHA-1 in hex; the other is whatever
    // User::passwordHash() produces.
    const QString legacy = QString::fromLatin1(QCryptographicHash::hash("legacy-pw", QCryptographicHash::Sha1).toHex());
    const struct {
        const char* name;
        QString hash;
        QString password;
        bool isAdmin;
    } cases[] = {
        {"admin", User::passwordHash(QStringLiteral("current-pw")), QStringLiteral("current-pw"), true},
        {"legacy", legacy, QStringLiteral("legacy-pw"), true},
        {"plain", User::passwordHash(QStringLiteral("plain-pw")), QStringLiteral("plain-pw"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const User before = store(QString::fromLatin1(c.name), c.isAdmin, 0);
        LogCapture log;
        // Newer than the 0 given to store(), so the command applies.
        run(before.userName(), c.hash, 1700000000000);
        const User after = find(before.userName());
        EXPECT_EQ(after.passwordHash(), c.hash);
        EXPECT_TRUE(User::verifyPassword(c.password, after.passwordHash()));
        EXPECT_FALSE(User::verifyPassword(QStringLiteral("old"), after.passwordHash()));
        // The command's own time is stored, not the current one, so the next command is compared
        // with the time of this one.
        EXPECT_EQ(after.lastModifiedUtcMillis(), 1700000000000);
        EXPECT_EQ(after.userId(), before.userId());
        // The "plain" case stays without administrator rights: for an existing account the command
        // replaces the password and promotes nobody.
        EXPECT_EQ(after.isAdmin(), c.isAdmin);
        EXPECT_EQ(after.status(), before.status());
        EXPECT_EQ(after.properties().nickname(), before.properties().nickname());
        EXPECT_EQ(after.createdUtcMillis(), 5);
        // The hash must not reach the log at any level.
        for (const QString& line : log.messages())
            EXPECT_FALSE(line.contains(c.hash)) << qPrintable(line);
    }
}

TEST_F(AdminAccountCommandTest, EqualOrEarlierCommandChangesNothing)
{
    const User before = store(QStringLiteral("admin"), true, 2000);
    // Counted after store(), so any write made by the two commands would raise it.
    const int changes = databaseChangeCount();
    // The stored time is 2000: a command of the same time loses just as the one of 1999 does,
    // which makes a repeated command harmless.
    run(before.userName(), User::passwordHash(QStringLiteral("new")), 2000);
    run(before.userName(), User::passwordHash(QStringLiteral("new")), 1999);
    EXPECT_EQ(find(before.userName()).passwordHash(), before.passwordHash());
    EXPECT_EQ(databaseChangeCount(), changes);
}

TEST_F(AdminAccountCommandTest, UnknownNameCreatesAnAdministrator)
{
    const QString hash = User::passwordHash(QStringLiteral("ops-pw"));
    LogCapture log;
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    // The command time 42 lies far below the clock reading above. The checks on the created user
    // therefore show that a new account gets the current time for both its timestamps, not the
    // command's.
    run(QStringLiteral("ops"), hash, 42);
    const User created = find(QStringLiteral("ops"));
    ASSERT_FALSE(created.isNull());
    EXPECT_TRUE(created.isAdmin());
    EXPECT_EQ(created.status(), UserStatus::Active);
    EXPECT_EQ(created.passwordHash(), hash);
    EXPECT_EQ(created.properties().nickname(), QStringLiteral("Administrator"));
    EXPECT_GE(created.createdUtcMillis(), before);
    EXPECT_EQ(created.lastModifiedUtcMillis(), created.createdUtcMillis());
    EXPECT_TRUE(log.contains(QtInfoMsg, QStringLiteral("Admin account created: User name: admin")));
    for (const QString& line : log.messages())
        EXPECT_FALSE(line.contains(hash)) << qPrintable(line);
}
