/*
 * Drives logins and session requests through a real server over TLS connections and checks the
 * answers, the sessions left behind and the log. Password checks run on the global thread pool,
 * and two helper types hook into them to hold them, count them and let them go on in a chosen
 * order. The login tests combine these hooks with changed throttle limits, a hand-driven clock and
 * a pretended source address, so that queueing, delays and refusals happen at known points. Hooks
 * and source address are static settings, so their helpers undo them in their destructors. The
 * last group covers listing and ending sessions, push settings and access tokens.
 */
#include "ProcessorServerFixture.h"

#include "ArgList.h"
#include "DirectoryServerOptions.h"
#include "InitialPasswords.h"
#include "LogCapture.h"
#include "LogRateLimiter.h"
#include "LoginPasswordCheckTask.h"
#include "NetworkMessageClasses.h"
#include "PasswordCheckThrottle.h"
#include "RenewWebApiAccessTokenRequestHandler.h"
#include "ReservedPort.h"
#include "ServerPropertyEngine.h"
#include "SetPushNotificationEncryptionKeyRequestHandler.h"
#include "Storage.h"
#include "TcpConnectionPool.h"
#include "TestUtil.h"
#include "ThrottledPasswordCheck.h"
#include "User.h"
#include "UserEngine.h"
#include "UserDao.h"
#include "UserSession.h"
#include "UserSessionPool.h"
#include "WebApiAccessTokens.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QMutex>
#include <QPointer>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QWaitCondition>
#include <atomic>
#include <gtest/gtest.h>

using namespace client_server_protocol;
using network_message_processor_impl::LoginPasswordCheckTask;
using test_support::CalyteTestClient;
using test_support::LogCapture;
using test_support::waitFor;

namespace {

// Slow hashes under the sanitizers.
const int LoginTimeoutMs = 30000;
const QString RightPassword = QStringLiteral("Right-pass-phrase-1");

// Hashed once on first use and then shared by the accounts of all tests in the process, since this
// hash is slow. Accounts stored with it therefore accept RightPassword and nothing else.
const QString& saltedHash()
{
    static const QString hash = User::passwordHash(RightPassword);
    return hash;
}

// The unsalted form: the SHA-1 of the UTF-8 password as 40 lower-case hex digits. It takes a
// single digest, so tests with hundreds of accounts can store it without much cost.
QString legacyHash(const QString& password)
{
    return QString::fromLatin1(QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha1).toHex());
}

// A loopback port on which nobody listens, held for the whole test process.
quint16 closedPort()
{
    static const test_support::ReservedPort reserved;
    EXPECT_NE(reserved.port(), 0);
    return reserved.port();
}

// Every password check waits on the pool thread, after saying so, until it is released; the threads
// of the checks are recorded.
struct HeldPasswordChecks
{
    // The hook captures this, so the object has to outlive every check that may call it; the
    // destructor sees to that.
    HeldPasswordChecks()
    {
        LoginPasswordCheckTask::setBeforeCheckHookForTests([this] {
            {
                // The thread is recorded before entered is released, so a test that has acquired
                // entered already finds the thread in threads(). The lock ends with this block;
                // kept during the wait below, it would block threads() and the other checks.
                QMutexLocker locker(&mutex);
                checkThreads.append(QThread::currentThread());
            }
            entered.release();
            release.acquire();
        });
    }
    // Lets a check still held after a failed assertion go, and waits for the pool.
    ~HeldPasswordChecks()
    {
        // The order matters: permits first, or the held checks would keep waitForDone waiting for
        // its whole time-out; then the wait; then the removal of the hook, which must not go while
        // a check is inside it.
        release.release(64);
        QThreadPool::globalInstance()->waitForDone(LoginTimeoutMs);
        LoginPasswordCheckTask::setBeforeCheckHookForTests(nullptr);
    }

    QList<QThread*> threads()
    {
        QMutexLocker locker(&mutex);
        return checkThreads;
    }

    // entered gets one permit per check that has arrived, and a test takes them one by one to wait
    // for the next. release works the other way: a check takes one permit to go on. Permits may be
    // stocked in advance, so release(64) before any login turns the helper into a mere recorder
    // that holds nothing.
    QSemaphore entered;
    QSemaphore release;
    QMutex mutex;
    QList<QThread*> checkThreads;
};

// Every password check waits on the pool thread until as many checks as have entered before it,
// and it, are permitted; the checks entered are counted.
struct OrderedPasswordChecks
{
    OrderedPasswordChecks()
    {
        LoginPasswordCheckTask::setBeforeCheckHookForTests([this] {
            QMutexLocker locker(&mutex);
            // A check's number is its place in the order of entry, starting at 0, and stays with
            // it. With permitted at 2, the checks 0 and 1 go on and check 2 waits.
            const int index = entered++;
            changed.wakeAll();
            QDeadlineTimer deadline(LoginTimeoutMs);
            // wakeAll wakes every waiting check, so each tests its own number again. The wait
            // gives up the mutex meanwhile, which lets permit(), enteredCount() and further checks
            // in. The deadline ends the wait even if a test never permits the check.
            while (index >= permitted && !deadline.hasExpired())
                changed.wait(&mutex, deadline);
        });
    }
    ~OrderedPasswordChecks()
    {
        // 1 << 30 is far above any number of checks made here, so it opens the gate for those
        // waiting and those still to come.
        permit(1 << 30);
        QThreadPool::globalInstance()->waitForDone(LoginTimeoutMs);
        LoginPasswordCheckTask::setBeforeCheckHookForTests(nullptr);
    }

    // The count is a total since construction, not an addition: permit(1) followed by permit(3)
    // lets three checks through, not four.
    void permit(int count)
    {
        QMutexLocker locker(&mutex);
        permitted = count;
        changed.wakeAll();
    }
    // Counts checks that have reached the hook, whether they still wait there or have long
    // finished. Checks that only wait in the throttle's queue are not in it.
    int enteredCount()
    {
        QMutexLocker locker(&mutex);
        return entered;
    }

    QMutex mutex;
    QWaitCondition changed;
    int entered = 0;
    int permitted = 0;
};

class LoginTest : public ProcessorServerFixture
{
protected:
    // Writes straight to the storage and replaces an account with the same id. Tests use this to
    // change an account in the middle of its own login.
    void storeAccount(qint64 userId, const QString& userName, const QString& passwordHash,
                      UserStatus::Value status = UserStatus::Active, bool isFromDirectory = false, bool isAdmin = false)
    {
        UserProperties properties;
        properties.setUserFromDirectoryServer(isFromDirectory);
        storage()->userDao()->insertOrReplaceUser(
            User(userId, userName, passwordHash, status, isAdmin, properties, 10, 20));
    }

    // Since nothing listens on the port, a login that takes the directory path ends as
    // unavailable. That answer is how a test can tell this path from the local one.
    void enableDirectoryOnClosedPort()
    {
        engine()->serverPropertyEngine()->setDirectoryServerOptions(DirectoryServerOptions(
            true, HostPort(QStringLiteral("127.0.0.1"), closedPort()), false, QStringLiteral("cn=admin"),
            QStringLiteral("admin-secret"), QStringLiteral("ou=people"), QStringLiteral("uid"), false, 3600000,
            DirectoryFieldMapping::defaultValue()));
    }

    // Returns the next LoginResponse of the client, or null after the time-out, without comparing
    // request ids. It fits one login at a time; tests with several in flight send the requests
    // themselves.
    static QSharedPointer<LoginResponse> login(CalyteTestClient* client, const QString& userName,
                                               const QString& password,
                                               const ClientType& clientType = ClientType::LinuxDesktop,
                                               const QString& deviceToken = QString())
    {
        client->send(LoginRequest(Request::nextRequestId(), userName, password, clientType, deviceToken, false));
        return client->waitFor<LoginResponse>(LoginTimeoutMs);
    }

    int sessionCount() const { return m_server->userSessionPool()->userSessionCount(); }

    // A new connection that sends its handshake and the login right behind its TLS handshake,
    // from the loopback address when one is given.
    CalyteTestClient* startLogin(const QString& userName, const QString& password, const QString& from = QString())
    {
        // Returns without waiting for an answer, so a loop can put many logins in flight. The
        // client is bound before it connects, because the source address of a TCP connection is
        // settled by then.
        CalyteTestClient* client = newClient();
        if (!from.isEmpty())
            EXPECT_TRUE(client->socket()->bind(QHostAddress(from))) << from.toStdString();
        // Both frames go out as one block of bytes, the handshake first. The login is thus already
        // on its way before the handshake has been answered.
        const QByteArray bytes =
            CalyteTestClient::frame(HandshakeRequest(Request::nextRequestId(), 21,
                                                     HostPort(QStringLiteral("127.0.0.1"), port()),
                                                     CalyteTestClient::supportedTypes(false)))
            + CalyteTestClient::frame(
                LoginRequest(Request::nextRequestId(), userName, password, ClientType::LinuxDesktop, QString(), false));
        EXPECT_TRUE(client->connectToServer(port(), bytes));
        return client;
    }
};

// The suspended and the leaving account get the same answer for the right and the wrong password,
// so the status decides before the password does. An empty password counts as a wrong one, and a
// legacy hash is as good as a salted one.
TEST_F(LoginTest, LocalLoginChecksTheStatusFirstAndThePasswordOnlyThroughItsVerification)
{
    startServer();
    storeAccount(21, QStringLiteral("salted"), saltedHash());
    storeAccount(22, QStringLiteral("legacy"), legacyHash(RightPassword));
    storeAccount(23, QStringLiteral("halted"), saltedHash(), UserStatus::Suspended);
    storeAccount(24, QStringLiteral("leaving"), saltedHash(), UserStatus::DeletionInProgress);

    struct Case
    {
        QString userName;
        QString password;
        LoginResponseStatus::Value status;
        qint64 userId;
    };
    const QList<Case> cases = {
        {QStringLiteral("salted"), RightPassword, LoginResponseStatus::Success, 21},
        {QStringLiteral("legacy"), RightPassword, LoginResponseStatus::Success, 22},
        {QStringLiteral("salted"), QStringLiteral("wrong"), LoginResponseStatus::InvalidPasswordError, -1},
        {QStringLiteral("legacy"), QStringLiteral("wrong"), LoginResponseStatus::InvalidPasswordError, -1},
        {QStringLiteral("salted"), QString(), LoginResponseStatus::InvalidPasswordError, -1},
        {QStringLiteral("nobody"), RightPassword, LoginResponseStatus::NoSuchUserError, -1},
        {QStringLiteral("halted"), RightPassword, LoginResponseStatus::AccountIsNotActiveError, -1},
        {QStringLiteral("halted"), QStringLiteral("wrong"), LoginResponseStatus::AccountIsNotActiveError, -1},
        {QStringLiteral("leaving"), RightPassword, LoginResponseStatus::AccountIsNotActiveError, -1},
        {QStringLiteral("leaving"), QStringLiteral("wrong"), LoginResponseStatus::AccountIsNotActiveError, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.userName + QLatin1Char('/') + c.password).toStdString());
        const Client client = connectClient();
        // Taken after connecting and before the login, so the difference is the work of this login
        // alone. Sessions of earlier successful cases may still be in the count.
        const int before = sessionCount();
        const auto response = login(client.client, c.userName, c.password);
        ASSERT_NE(response, nullptr);
        EXPECT_EQ(response->status().value(), c.status);
        EXPECT_EQ(response->userId(), c.userId);
        EXPECT_FALSE(response->isCloudModeEnabled());
        // A failed login must leave nothing behind: no id in the answer, no session in the pool
        // and no binding on the server's side of the connection.
        if (c.status != LoginResponseStatus::Success) {
            EXPECT_TRUE(response->userSessionId().isEmpty());
            EXPECT_EQ(sessionCount(), before);
            EXPECT_TRUE(client.connection->userSessionId().isEmpty());
            continue;
        }
        EXPECT_EQ(response->userSessionId().size(), 32);
        EXPECT_EQ(client.connection->userSessionId(), response->userSessionId());
        EXPECT_EQ(sessionCount(), before + 1);
        // The key follows the answer.
        const auto key = client.client->waitFor<UdpCryptKeyChangedEvent>();
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(key->udpCryptKey().size(), 32);
        const auto& messages = client.client->messages();
        // The place in the received list gives the order of arrival. The casts are needed because
        // the list holds base class pointers; the search compares the pointers, not the contents.
        EXPECT_LT(messages.indexOf(response.staticCast<NetworkMessage>()),
                  messages.indexOf(key.staticCast<NetworkMessage>()));
    }
}

// The third argument of startServer turns the mode on. A success and a failure are both tried,
// because the flag has to be in either answer; the test before this one covers the server with the
// mode off.
TEST_F(LoginTest, EveryAnswerCarriesTheHostedModeFlagOfTheConfiguration)
{
    startServer(CalyteServerIntervals(), 604800, true);
    storeAccount(21, QStringLiteral("salted"), saltedHash());
    for (const QString& password : {RightPassword, QStringLiteral("wrong")}) {
        const auto response = login(connectClient().client, QStringLiteral("salted"), password);
        ASSERT_NE(response, nullptr);
        EXPECT_TRUE(response->isCloudModeEnabled());
    }
}

// A phone's session is found again by its user, its client type and its device token together, and
// a difference in the type or the token makes a new one. The count goes 1 after the repeated
// login, 3 after the other token and the other type, and 5 after two desktops, which are never
// matched to an earlier session.
TEST_F(LoginTest, APhoneLoggingInTwiceKeepsItsSessionWhileDesktopsGetOneEach)
{
    startServer();
    storeAccount(21, QStringLiteral("salted"), saltedHash());

    const auto first = login(connectClient().client, QStringLiteral("salted"), RightPassword, ClientType::Android,
                             QStringLiteral("token-1"));
    const auto second = login(connectClient().client, QStringLiteral("salted"), RightPassword, ClientType::Android,
                              QStringLiteral("token-1"));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->userSessionId(), second->userSessionId());
    EXPECT_EQ(sessionCount(), 1);
    // Another token, or another phone type with that token: sessions of their own.
    const auto otherToken = login(connectClient().client, QStringLiteral("salted"), RightPassword, ClientType::Android,
                                  QStringLiteral("token-2"));
    const auto otherType = login(connectClient().client, QStringLiteral("salted"), RightPassword, ClientType::iOS,
                                 QStringLiteral("token-1"));
    ASSERT_NE(otherToken, nullptr);
    ASSERT_NE(otherType, nullptr);
    EXPECT_NE(otherToken->userSessionId(), first->userSessionId());
    EXPECT_NE(otherType->userSessionId(), first->userSessionId());
    EXPECT_EQ(sessionCount(), 3);

    const auto desktop1 = login(connectClient().client, QStringLiteral("salted"), RightPassword);
    const auto desktop2 = login(connectClient().client, QStringLiteral("salted"), RightPassword);
    ASSERT_NE(desktop1, nullptr);
    ASSERT_NE(desktop2, nullptr);
    EXPECT_NE(desktop1->userSessionId(), desktop2->userSessionId());
    EXPECT_EQ(sessionCount(), 5);
}

// The answer shows which path a login took. "Alice" matches the stored "alice" regardless of case;
// if it did not, it would count as unknown and be answered as unavailable by the directory path.
// An empty password is turned down as invalid credentials, not as unavailable, so it is decided
// before the directory is contacted.
TEST_F(LoginTest, OnlyDirectoryOrUnknownAccountsTakeTheDirectoryPathAndNeverWithAnEmptyPassword)
{
    startServer();
    storeAccount(21, QStringLiteral("local"), saltedHash());
    storeAccount(22, QStringLiteral("marked"), saltedHash(), UserStatus::Active, true);
    storeAccount(23, QStringLiteral("alice"), saltedHash());
    enableDirectoryOnClosedPort();

    struct Case
    {
        QString userName;
        QString password;
        LoginResponseStatus::Value status;
    };
    const QList<Case> cases = {
        // The directory is not reachable: its path answers unavailable.
        {QStringLiteral("nobody"), RightPassword, LoginResponseStatus::DirectoryServerUnavailableError},
        {QStringLiteral("marked"), RightPassword, LoginResponseStatus::DirectoryServerUnavailableError},
        {QStringLiteral("local"), RightPassword, LoginResponseStatus::Success},
        {QStringLiteral("local"), QStringLiteral("wrong"), LoginResponseStatus::InvalidPasswordError},
        {QStringLiteral("Alice"), RightPassword, LoginResponseStatus::Success},
        {QStringLiteral("Alice"), QStringLiteral("wrong"), LoginResponseStatus::InvalidPasswordError},
        {QStringLiteral("nobody"), QString(), LoginResponseStatus::DirectoryServerInvalidCredentialsError},
        {QStringLiteral("marked"), QString(), LoginResponseStatus::DirectoryServerInvalidCredentialsError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.userName + QLatin1Char('/') + c.password).toStdString());
        const auto response = login(connectClient().client, c.userName, c.password);
        ASSERT_NE(response, nullptr);
        EXPECT_EQ(response->status().value(), c.status);
    }
}

// A connection belongs to one session for its whole life. A second login or a restore that would
// move it to another session fails and leaves the first binding as it was.
TEST_F(LoginTest, AConnectionKeepsItsFirstBindingAndALoginThatCannotBindEndsItsSession)
{
    startServer();
    storeAccount(21, QStringLiteral("first"), saltedHash());
    storeAccount(22, QStringLiteral("second"), saltedHash());
    const Client client = connectClient();
    const auto first = login(client.client, QStringLiteral("first"), RightPassword);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->status().value(), LoginResponseStatus::Success);
    const Client other = connectClient();
    const auto otherLogin = login(other.client, QStringLiteral("second"), RightPassword);
    ASSERT_NE(otherLogin, nullptr);
    ASSERT_EQ(sessionCount(), 2);

    const auto again = login(client.client, QStringLiteral("second"), RightPassword);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->status().value(), LoginResponseStatus::UnknownError);
    EXPECT_TRUE(again->userSessionId().isEmpty());
    EXPECT_EQ(again->userId(), -1);
    // Lets the event loop run before the count, so that the end of a session queued by the failed
    // login has taken place. The two sessions left are those of the first and the other
    // connection.
    test_support::processEventsFor(20);
    EXPECT_EQ(sessionCount(), 2);
    EXPECT_EQ(client.connection->userSessionId(), first->userSessionId());

    // A restore onto another session cannot bind either; onto its own it is a success.
    client.client->send(InitConnectionRequest(Request::nextRequestId(), otherLogin->userSessionId()));
    const auto restore = client.client->waitFor<InitConnectionResponse>();
    ASSERT_NE(restore, nullptr);
    EXPECT_EQ(restore->status(), InitConnectionResponse::UserSessionNotFound);
    client.client->send(InitConnectionRequest(Request::nextRequestId(), first->userSessionId()));
    const auto own = client.client->waitFor<InitConnectionResponse>();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->status(), InitConnectionResponse::Success);
    EXPECT_EQ(client.connection->userSessionId(), first->userSessionId());
}

// The counterpart of the test before: here the login that cannot bind did not create the session
// but found an existing one. Ending it would log the phone out because of a failure on someone
// else's connection, so it has to stay.
TEST_F(LoginTest, ALoginThatCannotBindKeepsThePhoneSessionItReused)
{
    startServer();
    storeAccount(21, QStringLiteral("first"), saltedHash());
    storeAccount(22, QStringLiteral("phone"), saltedHash());
    const Client desktop = connectClient();
    const auto first = login(desktop.client, QStringLiteral("first"), RightPassword);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->status().value(), LoginResponseStatus::Success);
    const auto phone = login(connectClient().client, QStringLiteral("phone"), RightPassword, ClientType::Android,
                             QStringLiteral("token-1"));
    ASSERT_NE(phone, nullptr);
    ASSERT_EQ(phone->status().value(), LoginResponseStatus::Success);

    // The phone's login on the desktop's connection finds the phone's session and cannot bind it.
    const auto again = login(desktop.client, QStringLiteral("phone"), RightPassword, ClientType::Android,
                             QStringLiteral("token-1"));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->status().value(), LoginResponseStatus::UnknownError);
    test_support::processEventsFor(20);
    // Two sessions remain, the desktop's and the phone's. The count alone could hide a replaced
    // session, so the phone's is also looked up by its id.
    EXPECT_EQ(sessionCount(), 2);
    EXPECT_NE(m_server->userSessionPool()->findUserSessionByUserSessionId(phone->userSessionId()), nullptr);
    EXPECT_EQ(desktop.connection->userSessionId(), first->userSessionId());
}

TEST_F(LoginTest, TheHashRunsOnThePoolWhileTheServerGoesOnServingAndAGoneConnectionGetsNoSession)
{
    startServer();
    storeAccount(21, QStringLiteral("salted"), saltedHash());

    HeldPasswordChecks held;
    QSemaphore& entered = held.entered;
    QSemaphore& release = held.release;

    const Client client = connectClient();
    client.client->send(LoginRequest(Request::nextRequestId(), QStringLiteral("salted"), RightPassword,
                                     ClientType::LinuxDesktop, QString(), false));
    ASSERT_TRUE(waitFor([&] { return entered.tryAcquire(); }, LoginTimeoutMs));
    // The hash is held: a ping is answered meanwhile.
    client.client->send(TcpPingRequest(Request::nextRequestId(), 42, 0));
    EXPECT_NE(client.client->waitFor<TcpPingResponse>(), nullptr);
    // A wait of 0 ms only looks at what has already come. As the ping sent after the login is
    // answered, a login answer at this point would mean that the held check had been skipped.
    EXPECT_EQ(client.client->waitFor<LoginResponse>(0), nullptr);
    release.release();
    const auto response = client.client->waitFor<LoginResponse>(LoginTimeoutMs);
    ASSERT_NE(response, nullptr);
    EXPECT_EQ(response->status().value(), LoginResponseStatus::Success);

    // The requester goes while its hash runs: the session made for it ends.
    const Client leaving = connectClient();
    // Becomes null when the server destroys its connection object, which is how the test sees that
    // the server has noticed the abort.
    QPointer<TcpConnection> leavingConnection = leaving.connection;
    leaving.client->send(LoginRequest(Request::nextRequestId(), QStringLiteral("salted"), RightPassword,
                                      ClientType::LinuxDesktop, QString(), false));
    ASSERT_TRUE(waitFor([&] { return entered.tryAcquire(); }, LoginTimeoutMs));
    leaving.client->socket()->abort();
    // The check may go on only after the connection is gone; released earlier, the login could
    // still bind to it and the case would not be reached.
    ASSERT_TRUE(waitFor([&] { return leavingConnection.isNull(); }));
    // The count is the same before and after whether or not a session was made, so it proves
    // little alone. The two counters fed by the pool's signals show that one session was created
    // and then ended.
    const int before = sessionCount();
    int created = 0;
    int ended = 0;
    QObject::connect(m_server->userSessionPool(), &UserSessionPool::userSessionCreated, m_server.get(),
                     [&] { ++created; });
    QObject::connect(m_server->userSessionPool(), &UserSessionPool::userSessionIsAboutToBeDestroyed, m_server.get(),
                     [&] { ++ended; });
    release.release();
    ASSERT_TRUE(waitFor([&] { return created == 1; }, LoginTimeoutMs));
    EXPECT_TRUE(waitFor([&] { return ended == 1; }));
    EXPECT_EQ(sessionCount(), before);

    const QList<QThread*> threads = held.threads();
    // One check for each of the two logins, neither of them on the thread that runs the test.
    ASSERT_EQ(threads.size(), 2);
    for (QThread* thread : threads)
        EXPECT_NE(thread, QThread::currentThread());
}

TEST_F(LoginTest, AnAccountChangedWhileItsHashRunsGetsTheAnswerOfItsNewState)
{
    startServer();
    storeAccount(21, QStringLiteral("salted"), saltedHash());
    HeldPasswordChecks held;
    QSemaphore& entered = held.entered;
    QSemaphore& release = held.release;
    const Client client = connectClient();
    client.client->send(LoginRequest(Request::nextRequestId(), QStringLiteral("salted"), RightPassword,
                                     ClientType::LinuxDesktop, QString(), false));
    ASSERT_TRUE(waitFor([&] { return entered.tryAcquire(); }, LoginTimeoutMs));
    // Replaces the account while its check is held. The password is right and was accepted for an
    // active account, so the answer can only come from reading the account again after the check.
    storeAccount(21, QStringLiteral("salted"), saltedHash(), UserStatus::Suspended);
    release.release();
    const auto response = client.client->waitFor<LoginResponse>(LoginTimeoutMs);
    ASSERT_NE(response, nullptr);
    EXPECT_EQ(response->status().value(), LoginResponseStatus::AccountIsNotActiveError);
    EXPECT_EQ(sessionCount(), 0);
}

// Logins seem to come from the address while it lives.
struct SourceAddressForTests
{
    // The address is one static setting for all connections, not a property of a client. Two of
    // these alive at once would overwrite each other, and the end of either resets the address.
    explicit SourceAddressForTests(const QString& address)
    {
        ThrottledPasswordCheck::setSourceAddressForTests(QHostAddress(address));
    }
    ~SourceAddressForTests() { ThrottledPasswordCheck::setSourceAddressForTests(QHostAddress()); }
};

// Both logins are sent without waiting, the wrong password first. The request ids tell the two
// answers apart and show that they come in the order of the requests.
TEST_F(LoginTest, AConnectionHasOneCheckAtATimeAndItsFurtherLoginsWaitBehindIt)
{
    startServer();
    storeAccount(21, QStringLiteral("salted"), saltedHash());
    HeldPasswordChecks held;
    const Client client = connectClient();
    const int first = Request::nextRequestId();
    const int second = Request::nextRequestId();
    client.client->send(
        LoginRequest(first, QStringLiteral("salted"), QStringLiteral("wrong"), ClientType::LinuxDesktop, QString(), false));
    client.client->send(
        LoginRequest(second, QStringLiteral("salted"), RightPassword, ClientType::LinuxDesktop, QString(), false));
    ASSERT_TRUE(waitFor([&] { return held.entered.tryAcquire(); }, LoginTimeoutMs));
    // While the first is held the second does not start, though the pool has threads to spare.
    EXPECT_FALSE(waitFor([&] { return held.entered.tryAcquire(); }, 1000));

    held.release.release();
    const auto firstAnswer = client.client->waitFor<LoginResponse>(LoginTimeoutMs);
    ASSERT_NE(firstAnswer, nullptr);
    EXPECT_EQ(firstAnswer->requestId(), first);
    EXPECT_EQ(firstAnswer->status().value(), LoginResponseStatus::InvalidPasswordError);
    ASSERT_TRUE(waitFor([&] { return held.entered.tryAcquire(); }, LoginTimeoutMs));
    held.release.release();
    const auto secondAnswer = client.client->waitFor<LoginResponse>(LoginTimeoutMs);
    ASSERT_NE(secondAnswer, nullptr);
    EXPECT_EQ(secondAnswer->requestId(), second);
    EXPECT_EQ(secondAnswer->status().value(), LoginResponseStatus::Success);
    EXPECT_EQ(held.threads().size(), 2);
}

TEST_F(LoginTest, ChecksBeyondTheBoundAreRefusedAtOnceWithoutAHash)
{
    startServer();
    storeAccount(21, QStringLiteral("salted"), saltedHash());
    // Limits are changed on a copy of the defaults, so the fields not named here keep their usual
    // values. With no waiting places, a check that finds both running slots taken has nowhere to
    // go.
    PasswordCheckThrottle::Limits limits = PasswordCheckThrottle::defaultLimits();
    limits.maxRunningChecks = 2;
    limits.maxWaitingChecks = 0;
    m_server->passwordCheckThrottle()->setLimits(limits);
    HeldPasswordChecks held;

    const Client a = connectClient();
    const Client b = connectClient();
    // Waiting for each check to enter makes sure that both slots are taken before the third login
    // arrives; otherwise that one might find a slot free.
    for (const Client& c : {a, b}) {
        c.client->send(LoginRequest(Request::nextRequestId(), QStringLiteral("salted"), RightPassword,
                                    ClientType::LinuxDesktop, QString(), false));
        ASSERT_TRUE(waitFor([&] { return held.entered.tryAcquire(); }, LoginTimeoutMs));
    }
    // Two checks run and none may wait: a third login, of an unknown name too, is answered as a
    // server error at once.
    for (const QString& userName : {QStringLiteral("salted"), QStringLiteral("nobody")}) {
        SCOPED_TRACE(userName.toStdString());
        const auto refused = login(connectClient().client, userName, RightPassword);
        ASSERT_NE(refused, nullptr);
        // The unknown name gets the same answer as the known one rather than NoSuchUserError, so a
        // refusal does not tell whether the account exists.
        EXPECT_EQ(refused->status().value(), LoginResponseStatus::UnknownError);
        EXPECT_EQ(refused->userId(), -1);
    }
    // Still the two checks of a and b: had a refused login reached the pool, its thread would be
    // recorded here.
    EXPECT_EQ(held.threads().size(), 2);

    held.release.release(2);
    for (const Client& c : {a, b}) {
        const auto answer = c.client->waitFor<LoginResponse>(LoginTimeoutMs);
        ASSERT_NE(answer, nullptr);
        EXPECT_EQ(answer->status().value(), LoginResponseStatus::Success);
    }
    // The two permits given above were used up by a and b, so this check needs one of its own. It
    // is stocked before the login, because login() blocks until the answer and could not release
    // it.
    held.release.release(1);
    const auto later = login(connectClient().client, QStringLiteral("salted"), RightPassword);
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->status().value(), LoginResponseStatus::Success);
}

// Checks wait in the queue of their address and start in turns: a login from another address
// waits for one more check of the flood, not for the flood. When all places are taken, the
// flood's own newest check gives its place.
TEST_F(LoginTest, AFloodFromOneAddressDelaysALoginFromAnotherByOneCheckOfIt)
{
    startServer();
    storeAccount(31, QStringLiteral("bob"), saltedHash());
    PasswordCheckThrottle* throttle = m_server->passwordCheckThrottle();
    PasswordCheckThrottle::Limits limits = PasswordCheckThrottle::defaultLimits();
    limits.maxRunningChecks = 2;
    limits.maxWaitingChecks = 6;
    throttle->setLimits(limits);
    OrderedPasswordChecks checks;
    LogCapture log;

    QList<Client> flood;
    {
        const SourceAddressForTests source(QStringLiteral("127.0.0.2"));
        // Eight logins fill the two running and the six waiting places. Each is seen as pending
        // before the next is sent, which fixes their order and makes the last client the newest
        // check of the flood.
        for (int i = 0; i < 8; ++i) {
            flood.append(connectClient());
            flood.last().client->send(LoginRequest(Request::nextRequestId(), QStringLiteral("nobody%1").arg(i),
                                                   QStringLiteral("guess"), ClientType::LinuxDesktop, QString(), false));
            ASSERT_TRUE(waitFor([&] { return throttle->pendingCheckCount() == i + 1; }, LoginTimeoutMs));
        }
        // Two run and six wait: the address's next is refused at once, without a hash.
        const auto refused = login(connectClient().client, QStringLiteral("nobody-more"), QStringLiteral("guess"));
        ASSERT_NE(refused, nullptr);
        EXPECT_EQ(refused->status().value(), LoginResponseStatus::UnknownError);
        EXPECT_EQ(checks.enteredCount(), 2);
        EXPECT_TRUE(log.contains(QtWarningMsg, QStringLiteral("Login of \"nobody-more\" from 127.0.0.2 refused: "
                                                              "too many password checks wait")));
    }
    // Another address's login takes the place of the flood's newest.
    const Client bob = connectClient();
    {
        const SourceAddressForTests source(QStringLiteral("127.0.0.3"));
        bob.client->send(LoginRequest(Request::nextRequestId(), QStringLiteral("bob"), RightPassword,
                                      ClientType::LinuxDesktop, QString(), false));
        // The login pushed out is answered at once, while no check has been permitted yet. Waiting
        // for this answer inside the block also keeps the address in force until the login of bob
        // has been handled.
        const auto pushedOut = flood.last().client->waitFor<LoginResponse>(LoginTimeoutMs);
        ASSERT_NE(pushedOut, nullptr);
        EXPECT_EQ(pushedOut->status().value(), LoginResponseStatus::UnknownError);
    }
    // Still 2 running and 6 waiting: bob's check came in and one of the flood went out.
    EXPECT_EQ(throttle->pendingCheckCount(), 8);
    // The two running end, the flood's next takes the first slot, bob's check the second.
    checks.permit(4);
    const auto answer = bob.client->waitFor<LoginResponse>(LoginTimeoutMs);
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->status().value(), LoginResponseStatus::Success);
    // Checks 0 and 1 were already held, 2 is the flood's next and 3 is bob's. When these four have
    // ended, two more at most can enter the free slots and wait there, which makes 6. A larger
    // number would mean that bob waited behind more of the flood.
    EXPECT_LE(checks.enteredCount(), 6);
    EXPECT_TRUE(log.contains(QtInfoMsg, QStringLiteral("Login of \"bob\" from 127.0.0.3 succeeded")));

    checks.permit(1 << 30);
    // The last client is left out because it has already had its answer. The other seven are
    // checked in the end and fail as unknown names, so the flood is delayed but not dropped.
    for (qsizetype i = 0; i + 1 < flood.size(); ++i) {
        const auto floodAnswer = flood.at(i).client->waitFor<LoginResponse>(LoginTimeoutMs);
        ASSERT_NE(floodAnswer, nullptr);
        EXPECT_EQ(floodAnswer->status().value(), LoginResponseStatus::NoSuchUserError);
    }
}

// A waiting check costs no hash when its connection goes, nor when it has waited its time out.
TEST_F(LoginTest, AWaitingLoginIsDroppedWithItsConnectionAndAnsweredAfterItsWaitWithoutAHash)
{
    startServer();
    storeAccount(21, QStringLiteral("salted"), saltedHash());
    PasswordCheckThrottle* throttle = m_server->passwordCheckThrottle();
    PasswordCheckThrottle::Limits limits = PasswordCheckThrottle::defaultLimits();
    // With a single running slot, one held check is enough to make the later logins wait in the
    // queue.
    limits.maxRunningChecks = 1;
    limits.sweepIntervalMs = 20;
    throttle->setLimits(limits);
    qint64 nowMs = 1000;
    // The throttle now reads time from this variable, so waiting times pass only when the test
    // adds to it. The short sweep interval makes the throttle look at the changed clock soon, as
    // sweeps run in real time.
    throttle->setClock([&nowMs] { return nowMs; });
    OrderedPasswordChecks checks;
    LogCapture log;

    const Client running = connectClient();
    running.client->send(
        LoginRequest(Request::nextRequestId(), QStringLiteral("salted"), RightPassword, ClientType::LinuxDesktop, QString(), false));
    ASSERT_TRUE(waitFor([&] { return checks.enteredCount() == 1; }, LoginTimeoutMs));
    const Client leaving = connectClient();
    const Client late = connectClient();
    for (const Client& c : {leaving, late}) {
        c.client->send(LoginRequest(Request::nextRequestId(), QStringLiteral("salted"), RightPassword,
                                    ClientType::LinuxDesktop, QString(), false));
    }
    // Both must be queued before the abort. Otherwise the fall from 2 to 1 could not be told from
    // a login that had not arrived yet.
    ASSERT_TRUE(waitFor([&] { return throttle->waitingCheckCount() == 2; }, LoginTimeoutMs));

    leaving.client->socket()->abort();
    ASSERT_TRUE(waitFor([&] { return throttle->waitingCheckCount() == 1; }, LoginTimeoutMs));
    // Tests the edge of the bound: at 1 ms before maxWaitMs no answer comes in 200 ms of real
    // time, which is about ten sweeps; with the last millisecond added the login is refused.
    nowMs += limits.maxWaitMs - 1;
    EXPECT_EQ(late.client->waitFor<LoginResponse>(200), nullptr);
    nowMs += 1;
    const auto lateAnswer = late.client->waitFor<LoginResponse>(LoginTimeoutMs);
    ASSERT_NE(lateAnswer, nullptr);
    EXPECT_EQ(lateAnswer->status().value(), LoginResponseStatus::UnknownError);
    EXPECT_TRUE(log.contains(QtWarningMsg, QStringLiteral("Login of \"salted\" from 127.0.0.1 refused: "
                                                          "its password check waited too long")));

    checks.permit(1 << 30);
    const auto answer = running.client->waitFor<LoginResponse>(LoginTimeoutMs);
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->status().value(), LoginResponseStatus::Success);
    // Three logins were sent and one check was made, that of the running client. The one whose
    // connection went and the one that waited too long never reached the hook.
    EXPECT_EQ(checks.enteredCount(), 1);
    EXPECT_EQ(throttle->pendingCheckCount(), 0);
}

// Sixteen guesses in flight at once fail after the delay they set: it stays at its first step.
TEST_F(LoginTest, GuessesInFlightTogetherStepTheBackoffOnce)
{
    startServer();
    storeAccount(21, QStringLiteral("salted"), saltedHash());
    PasswordCheckThrottle* throttle = m_server->passwordCheckThrottle();
    PasswordCheckThrottle::Limits limits = PasswordCheckThrottle::defaultLimits();
    // Sixteen slots let all guesses run at the same time, so each of them has started before the
    // first failure is known.
    limits.maxRunningChecks = 16;
    limits.sweepIntervalMs = 20;
    throttle->setLimits(limits);
    qint64 nowMs = 1000;
    throttle->setClock([&nowMs] { return nowMs; });
    LogCapture log;
    QList<Client> guessers;
    {
        // The helper lives only for the guesses. Leaving the block drains the pool and removes the
        // hook, so the owner's login below runs without it.
        OrderedPasswordChecks checks;
        for (int i = 0; i < 16; ++i) {
            guessers.append(connectClient());
            guessers.last().client->send(LoginRequest(Request::nextRequestId(), QStringLiteral("salted"),
                                                      QStringLiteral("guess%1").arg(i), ClientType::LinuxDesktop,
                                                      QString(), false));
        }
        // No guess may finish before all sixteen run; one that started after the fifth failure
        // would meet the delay and wait instead of being checked.
        ASSERT_TRUE(waitFor([&] { return throttle->runningCheckCount() == 16; }, LoginTimeoutMs));
        checks.permit(1 << 30);
        for (const Client& c : guessers) {
            const auto answer = c.client->waitFor<LoginResponse>(LoginTimeoutMs);
            ASSERT_NE(answer, nullptr);
            EXPECT_EQ(answer->status().value(), LoginResponseStatus::InvalidPasswordError);
        }
    }
    // The comparison is with the complete list, so a second line would fail it. The fifth failure
    // sets the delay of 1000 ms; the other eleven guesses had started before it and add neither a
    // line nor a longer delay.
    EXPECT_EQ(log.messages(QtWarningMsg).filter(QStringLiteral("are held back")),
              QStringList{QStringLiteral("Logins of \"salted\" from 127.0.0.1 are held back for "
                                         "1000 ms after 5 failed checks")});
    // The owner's right password waits for the delay and is checked then.
    const Client owner = connectClient();
    // One millisecond before the end of the delay the login is queued and gets no answer; at the
    // exact end it is checked. Had the delay been stepped more than once, the right password would
    // still be waiting here.
    nowMs += limits.firstDelayMs - 1;
    owner.client->send(LoginRequest(Request::nextRequestId(), QStringLiteral("salted"), RightPassword,
                                    ClientType::LinuxDesktop, QString(), false));
    ASSERT_TRUE(waitFor([&] { return throttle->waitingCheckCount() == 1; }, LoginTimeoutMs));
    EXPECT_EQ(owner.client->waitFor<LoginResponse>(200), nullptr);
    nowMs += 1;
    const auto answer = owner.client->waitFor<LoginResponse>(LoginTimeoutMs);
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->status().value(), LoginResponseStatus::Success);
}

// One warning per failed or refused login with the name as typed and the address, never the
// password; a success at info level; each kind through its own rate limit.
TEST_F(LoginTest, FailedAndSuccessfulLoginsAreLoggedWithTheTypedNameAndTheAddress)
{
    startServer();
    storeAccount(21, QStringLiteral("salted"), saltedHash());
    PasswordCheckThrottle* throttle = m_server->passwordCheckThrottle();
    const PasswordCheckThrottle::Limits limits = PasswordCheckThrottle::defaultLimits();
    const SourceAddressForTests source(QStringLiteral("192.0.2.9"));
    const QString wrong = QStringLiteral("Wrong-guess-77");
    LogCapture log;
    const Client client = connectClient();

    struct Case
    {
        const char* name;
        QString userName;
        QString password;
        // Only refused: no check may run or wait.
        bool isRefused;
        LoginResponseStatus::Value status;
        QtMsgType lineType;
        QString line;
    };
    // The name is logged as it was typed, so "Salted" keeps its capital. A line break in it
    // becomes a question mark, which keeps one login on one line. The successful case comes last
    // and clears the failure counted for the account, so the five failures further down start from
    // zero.
    const QList<Case> cases = {
        {"wrong password", QStringLiteral("Salted"), wrong, false, LoginResponseStatus::InvalidPasswordError,
         QtWarningMsg, QStringLiteral("Login of \"Salted\" from 192.0.2.9 failed: wrong password")},
        {"unknown name", QStringLiteral("no\nbody"), wrong, false, LoginResponseStatus::NoSuchUserError, QtWarningMsg,
         QStringLiteral("Login of \"no?body\" from 192.0.2.9 failed: no such user")},
        {"refused", QStringLiteral("salted"), RightPassword, true, LoginResponseStatus::UnknownError, QtWarningMsg,
         QStringLiteral("Login of \"salted\" from 192.0.2.9 refused: too many password checks wait")},
        {"success", QStringLiteral("salted"), RightPassword, false, LoginResponseStatus::Success, QtInfoMsg,
         QStringLiteral("Login of \"salted\" from 192.0.2.9 succeeded")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PasswordCheckThrottle::Limits caseLimits = limits;
        if (c.isRefused) {
            // Without any running or waiting place, even the right password is refused before a
            // check is made.
            caseLimits.maxRunningChecks = 0;
            caseLimits.maxWaitingChecks = 0;
        }
        throttle->setLimits(caseLimits);
        log.clear();
        const auto answer = login(client.client, c.userName, c.password);
        ASSERT_NE(answer, nullptr);
        EXPECT_EQ(answer->status().value(), c.status);
        // Exactly one line of the expected level may speak of the login; a missing one fails as
        // well as a second.
        EXPECT_EQ(log.messages(c.lineType).filter(QStringLiteral("Login of")), QStringList{c.line});
    }
    // Five failures, the sixth held back longer than it may wait; and the unknown names beyond
    // twenty a minute left out.
    PasswordCheckThrottle::Limits longDelay = limits;
    // The delay set by the fifth failure is longer than a check may wait, so the sixth login is
    // refused at once instead of being queued. All six write a line: five as failed and the last
    // as refused.
    longDelay.firstDelayMs = 60000;
    throttle->setLimits(longDelay);
    log.clear();
    for (int i = 0; i < 6; ++i)
        ASSERT_NE(login(client.client, QStringLiteral("salted"), wrong), nullptr);
    const QStringList lines = log.messages(QtWarningMsg).filter(QStringLiteral("Login of"));
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines.last(), QStringLiteral("Login of \"salted\" from 192.0.2.9 refused: held back after repeated "
                                           "failures"));
    throttle->setLimits(limits);
    log.clear();
    // The lines written so far have used up part of the limit, so it is reset before counting.
    // With 20 lines per window, 22 unknown names are tried and 20 lines appear. The names differ,
    // so none of them fails often enough to be held back.
    LogRateLimiter::resetAll();
    for (int i = 0; i < LogRateLimiter::LinesPerWindow + 2; ++i)
        ASSERT_NE(login(client.client, QStringLiteral("nobody%1").arg(i), wrong), nullptr);
    EXPECT_EQ(log.messages(QtWarningMsg).filter(QStringLiteral("failed: no such user")).size(),
              LogRateLimiter::LinesPerWindow);
    for (const QString& line : log.messages())
        EXPECT_FALSE(line.contains(wrong)) << line.toStdString();
}

// During the delay the right password waits for it and is answered Success then, never as a
// wrong one; other accounts of the address and the account from other addresses go on at once.
TEST_F(LoginTest, RepeatedFailuresHoldBackOnlyTheAccountFromThatAddressAndTheRightPasswordWaitsForTheDelay)
{
    startServer();
    storeAccount(21, QStringLiteral("salted"), saltedHash());
    storeAccount(22, QStringLiteral("other"), saltedHash());
    PasswordCheckThrottle* throttle = m_server->passwordCheckThrottle();
    PasswordCheckThrottle::Limits limits = PasswordCheckThrottle::defaultLimits();
    limits.sweepIntervalMs = 20;
    throttle->setLimits(limits);
    qint64 nowMs = 1000;
    throttle->setClock([&nowMs] { return nowMs; });
    const Client client = connectClient();
    // The fifth failure starts the delay for this account and this address. The clock stands still
    // meanwhile, so the delay begins at 1000.
    for (int i = 0; i < 5; ++i) {
        const auto wrong = login(client.client, QStringLiteral("salted"), QStringLiteral("wrong"));
        ASSERT_NE(wrong, nullptr);
        EXPECT_EQ(wrong->status().value(), LoginResponseStatus::InvalidPasswordError);
    }

    // Installed after the five failures, so they are not in its list. The stocked permits let
    // checks pass unhindered, and the helper serves only to count them.
    HeldPasswordChecks held;
    held.release.release(64);
    // One client is the connection that failed, the other is new. Both have to wait, since the
    // delay belongs to the account and the address and not to the connection.
    const QList<Client> owners = {client, connectClient()};
    for (const Client& c : owners) {
        c.client->send(LoginRequest(Request::nextRequestId(), QStringLiteral("salted"), RightPassword,
                                    ClientType::LinuxDesktop, QString(), false));
    }
    ASSERT_TRUE(waitFor([&] { return throttle->waitingCheckCount() == 2; }, LoginTimeoutMs));

    struct Case
    {
        const char* name;
        QString address;
        QString userName;
    };
    const QList<Case> cases = {
        {"another account from the address", QString(), QStringLiteral("other")},
        {"the account from another address", QStringLiteral("192.0.2.7"), QStringLiteral("salted")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A pointer, because the first case must keep the real address. It is reset at the end of
        // each round, so the pretended address does not reach the next case or the owners'
        // answers.
        std::unique_ptr<SourceAddressForTests> source;
        if (!c.address.isEmpty())
            source = std::make_unique<SourceAddressForTests>(c.address);
        const auto answer = login(connectClient().client, c.userName, RightPassword);
        ASSERT_NE(answer, nullptr);
        EXPECT_EQ(answer->status().value(), LoginResponseStatus::Success);
    }
    // The two checks are those of the two cases above. The owners' logins wait in the queue and
    // have cost no hash so far.
    EXPECT_EQ(held.threads().size(), 2);
    nowMs += limits.firstDelayMs - 1;
    EXPECT_EQ(owners.first().client->waitFor<LoginResponse>(200), nullptr);
    nowMs += 1;
    for (const Client& c : owners) {
        const auto answer = c.client->waitFor<LoginResponse>(LoginTimeoutMs);
        ASSERT_NE(answer, nullptr);
        EXPECT_EQ(answer->status().value(), LoginResponseStatus::Success);
    }
    // The two from before and one for each owner. After the wrong and the right login below it is
    // 6, so neither of those was refused without a check.
    EXPECT_EQ(held.threads().size(), 4);
    // The success cleared the record: a wrong password is checked again, and the right one after it.
    const auto wrong = login(connectClient().client, QStringLiteral("salted"), QStringLiteral("wrong"));
    ASSERT_NE(wrong, nullptr);
    EXPECT_EQ(wrong->status().value(), LoginResponseStatus::InvalidPasswordError);
    const auto right = login(connectClient().client, QStringLiteral("salted"), RightPassword);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(right->status().value(), LoginResponseStatus::Success);
    EXPECT_EQ(held.threads().size(), 6);
}

// A delay longer than a check may wait is answered as overload at once, without a hash, and the
// refusals step nothing: once it has run out, the right password logs in.
TEST_F(LoginTest, ALoginHeldBackBeyondTheWaitBoundIsAnsweredAsOverloadAndStepsNothing)
{
    startServer();
    storeAccount(21, QStringLiteral("salted"), saltedHash());
    PasswordCheckThrottle* throttle = m_server->passwordCheckThrottle();
    PasswordCheckThrottle::Limits limits = PasswordCheckThrottle::defaultLimits();
    // Derived from the wait bound, so that the delay stays longer than any check may wait even if
    // the default bound is changed.
    limits.firstDelayMs = limits.maxWaitMs + 10000;
    throttle->setLimits(limits);
    qint64 nowMs = 1000;
    throttle->setClock([&nowMs] { return nowMs; });
    const Client client = connectClient();
    for (int i = 0; i < 5; ++i)
        ASSERT_NE(login(client.client, QStringLiteral("salted"), QStringLiteral("wrong")), nullptr);

    // The helper is created after the five failures and never blocks, so an empty list of threads
    // below means that the three refused logins made no hash.
    HeldPasswordChecks held;
    held.release.release(64);
    // The right password is refused just like the wrong one, so the answer says nothing about the
    // password. It is UnknownError and not InvalidPasswordError for the same reason.
    for (const QString& password : {RightPassword, QStringLiteral("wrong"), RightPassword}) {
        const auto refused = login(client.client, QStringLiteral("salted"), password);
        ASSERT_NE(refused, nullptr);
        EXPECT_EQ(refused->status().value(), LoginResponseStatus::UnknownError);
    }
    EXPECT_TRUE(held.threads().isEmpty());
    // "Salted" finds the record made under "salted", so the account name is matched regardless of
    // case. The clock has not moved, so the whole delay is left: with a wait bound of 30000 ms it
    // is 40000 ms, or 40 seconds.
    EXPECT_EQ(ThrottledPasswordCheck::retryAfterSeconds(m_server.get(), QStringLiteral("Salted"),
                                                        QHostAddress(QStringLiteral("127.0.0.1"))),
              40);
    // The clock is moved by exactly one delay, counted from the fifth failure. If the three
    // refusals had lengthened or restarted it, this login would be refused too.
    nowMs += limits.firstDelayMs;
    const auto answer = login(client.client, QStringLiteral("salted"), RightPassword);
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->status().value(), LoginResponseStatus::Success);
}

// A thousand TLS connections of the test's one thread and the server's, all in progress at once
// on a sanitized build: under a loaded machine their logins come in together, after a minute or
// more.
constexpr int ThousandConnectionsMs = 200000;

// Logins behind one address, as of an office after a restart, wait however many they are and are
// all served, those of accounts known from the address in their own lane and the others alike.
// Disabled until a fault is found: in a whole parallel run, about one run in two, none of the
// thousand logins reaches the password queue (their connections go silent until the read
// time-out); alone or in small groups it passes.
TEST_F(LoginTest, DISABLED_AThousandLoginsAtOnceFromOneAddressAreAllServed)
{
    startServer();
    constexpr int Accounts = 200;
    constexpr int Logins = 1000;
    // Legacy hashes keep the setup and the thousand checks cheap. Each of the 200 accounts logs in
    // five times later, as i % Accounts runs through them again and again.
    for (int i = 0; i < Accounts; ++i)
        storeAccount(100 + i, QStringLiteral("user%1").arg(i), legacyHash(RightPassword));
    PasswordCheckThrottle* throttle = m_server->passwordCheckThrottle();
    // None waits past the bound, however slow the connects are.
    throttle->setClock([] { return qint64(1000); });
    // Counts the successes; a time-out gives a null answer and counts as 0. Each socket is closed
    // as soon as its answer is in, so that finished connections do not stay open while the rest
    // are read.
    const auto answerAll = [](const QList<CalyteTestClient*>& clients) {
        int succeeded = 0;
        for (CalyteTestClient* client : clients) {
            const auto answer = client->waitFor<LoginResponse>(LoginTimeoutMs);
            succeeded += answer != nullptr && answer->status().value() == LoginResponseStatus::Success;
            client->socket()->abort();
        }
        return succeeded;
    };
    // Half the accounts are known from the address.
    QList<CalyteTestClient*> earlier;
    // A successful login makes the account known from the address. That holds for user0 to user99,
    // so later half of the thousand logins are of known accounts and half are not.
    for (int i = 0; i < Accounts / 2; ++i)
        earlier.append(startLogin(QStringLiteral("user%1").arg(i), RightPassword));
    ASSERT_EQ(answerAll(earlier), Accounts / 2);

    QList<CalyteTestClient*> clients;
    {
        // Holds the checks until all logins are pending at once; without it the early ones would
        // be done before the last had connected, and the queue would never be full.
        OrderedPasswordChecks checks;
        for (int i = 0; i < Logins; ++i)
            clients.append(startLogin(QStringLiteral("user%1").arg(i % Accounts), RightPassword));
        ASSERT_TRUE(waitFor([&] { return throttle->pendingCheckCount() == Logins; }, ThousandConnectionsMs))
            << throttle->pendingCheckCount();
        checks.permit(1 << 30);
    }
    EXPECT_EQ(answerAll(clients), Logins);
}

// A known account's login during a flood of strangers' logins from a thousand addresses waits for
// the checks running only, however slow each check is.
// Disabled until a fault is found: in a whole parallel run, about one run in two, none of the
// thousand logins reaches the password queue (their connections go silent until the read
// time-out); alone or in small groups it passes.
TEST_F(LoginTest, DISABLED_AKnownAccountsLoginDuringAFloodFromAThousandAddressesWaitsForTheRunningChecksOnly)
{
    // Uses two running slots and a clock that stands still, so no queued check can run out of time
    // however long the thousand connections take.
    startServer();
    storeAccount(21, QStringLiteral("salted"), legacyHash(RightPassword));
    PasswordCheckThrottle* throttle = m_server->passwordCheckThrottle();
    PasswordCheckThrottle::Limits limits = PasswordCheckThrottle::defaultLimits();
    limits.maxRunningChecks = 2;
    limits.sweepIntervalMs = 20;
    throttle->setLimits(limits);
    throttle->setClock([] { return qint64(1000); });
    // Known once its right password came from the address.
    const auto first = login(connectClient().client, QStringLiteral("salted"), RightPassword);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->status().value(), LoginResponseStatus::Success);

    constexpr int Flood = 1000;
    QList<CalyteTestClient*> flood;
    {
        OrderedPasswordChecks checks;
        for (int i = 0; i < Flood; ++i) {
            flood.append(startLogin(QStringLiteral("stranger%1").arg(i), QStringLiteral("guess"),
                                    QStringLiteral("127.1.%1.%2").arg(i / 250).arg(i % 250 + 1)));
        }
        ASSERT_TRUE(waitFor([&] { return throttle->pendingCheckCount() == Flood; }, ThousandConnectionsMs))
            << throttle->pendingCheckCount();
        CalyteTestClient* known = startLogin(QStringLiteral("salted"), RightPassword);
        ASSERT_TRUE(waitFor([&] { return throttle->pendingCheckCount() == Flood + 1; }, LoginTimeoutMs));
        // One of the two running ends: the known login's check is the next to start.
        checks.permit(1);
        // Checks 0 and 1 were running, and only check 0 has been permitted. The slot it leaves
        // goes to the third check to enter, which should be the known account's although a
        // thousand were queued before it.
        ASSERT_TRUE(waitFor([&] { return checks.enteredCount() == 3; }, LoginTimeoutMs));
        // Permits checks 0 to 2 in all. The known login is answered only if its check was the
        // third; had a stranger's been taken instead, it would still be held.
        checks.permit(3);
        const auto answer = known->waitFor<LoginResponse>(LoginTimeoutMs);
        ASSERT_NE(answer, nullptr);
        EXPECT_EQ(answer->status().value(), LoginResponseStatus::Success);
        EXPECT_LE(checks.enteredCount(), 4);
        // The flood goes without its hashes.
        for (CalyteTestClient* client : flood)
            client->socket()->abort();
        // The aborted logins have to leave the queue while the gate is still closed. The end of
        // the block opens it for everyone, and checks still queued then would be hashed.
        EXPECT_TRUE(waitFor([&] { return throttle->waitingCheckCount() == 0; }, LoginTimeoutMs));
    }
    EXPECT_TRUE(waitFor([&] { return throttle->runningCheckCount() == 0; }, LoginTimeoutMs));
}

TEST_F(LoginTest, AnUnknownNameCostsAHashAsAKnownOneDoes)
{
    startServer();
    storeAccount(21, QStringLiteral("salted"), saltedHash());
    HeldPasswordChecks held;
    for (const auto& [userName, status] :
         {std::pair{QStringLiteral("nobody"), LoginResponseStatus::NoSuchUserError},
          std::pair{QStringLiteral("salted"), LoginResponseStatus::InvalidPasswordError}}) {
        SCOPED_TRACE(userName.toStdString());
        const Client client = connectClient();
        client.client->send(LoginRequest(Request::nextRequestId(), userName, QStringLiteral("wrong"),
                                         ClientType::LinuxDesktop, QString(), false));
        // The check is entered for the unknown name too, and the answer does not come while it is
        // held. So the time to an answer does not tell whether the name exists, although the
        // status does.
        ASSERT_TRUE(waitFor([&] { return held.entered.tryAcquire(); }, LoginTimeoutMs));
        EXPECT_EQ(client.client->waitFor<LoginResponse>(0), nullptr);
        held.release.release();
        const auto answer = client.client->waitFor<LoginResponse>(LoginTimeoutMs);
        ASSERT_NE(answer, nullptr);
        EXPECT_EQ(answer->status().value(), status);
    }
}

TEST_F(LoginTest, ABuiltInDefaultPasswordIsFlaggedAndLogsInOnlyFromALoopbackAddress)
{
    startServer();
    const QString adminDefault = InitialPasswords::builtInDefault(QStringLiteral("admin"));
    // The default belongs to the name: carol has the same password text under another name and bob
    // has another password, so neither may be treated like the administrator.
    storeAccount(1, QStringLiteral("admin"), User::passwordHash(adminDefault), UserStatus::Active, false, true);
    // A first-start account on another password, and another account on the administrator's default text.
    storeAccount(31, QStringLiteral("bob"), saltedHash());
    storeAccount(32, QStringLiteral("carol"), User::passwordHash(adminDefault));
    // Reads the user again on every call, so it sees a flag that the login has just set.
    const auto isForced = [this](qint64 userId) {
        return engine()->userEngine()->findUserByUserId(userId).properties().isUserForcedToChangeItsPassword();
    };

    // Started before the first login, so that the search for the password text at the end covers
    // the successful login as well as the refused one.
    LogCapture log;
    const auto local = login(connectClient().client, QStringLiteral("admin"), adminDefault);
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->status().value(), LoginResponseStatus::Success);
    EXPECT_TRUE(isForced(1));

    // Stays in force to the end of the test. The first login came from the loopback address, where
    // the default is accepted but the account is marked for a password change.
    SourceAddressForTests remote(QStringLiteral("192.0.2.10"));
    struct Case
    {
        QString userName;
        QString password;
        LoginResponseStatus::Value status;
        qint64 userId;
    };
    // The administrator's password is right and is still answered as a wrong one, so the answer
    // does not give away that the default is in use. The id is not compared with the answer; it
    // selects the account whose flag is read.
    const QList<Case> cases = {
        {QStringLiteral("admin"), adminDefault, LoginResponseStatus::InvalidPasswordError, 1},
        {QStringLiteral("bob"), RightPassword, LoginResponseStatus::Success, 31},
        {QStringLiteral("carol"), adminDefault, LoginResponseStatus::Success, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.userName.toStdString());
        const auto answer = login(connectClient().client, c.userName, c.password);
        ASSERT_NE(answer, nullptr);
        EXPECT_EQ(answer->status().value(), c.status);
        EXPECT_EQ(isForced(c.userId), c.userId == 1);
    }
    QStringList refusals;
    for (const QString& line : log.messages(QtWarningMsg)) {
        if (line.contains(QStringLiteral(" refused: ")))
            refusals.append(line);
    }
    // Of the three remote logins one may be refused. Its log line names the way out, a
    // command-line option, since the answer sent to the client does not explain the refusal.
    ASSERT_EQ(refusals.size(), 1) << log.messages().join('\n').toStdString();
    EXPECT_TRUE(refusals.first().startsWith(QStringLiteral("Login of \"admin\" from 192.0.2.10 refused: ")));
    EXPECT_TRUE(refusals.first().contains(QStringLiteral("--change-password")));
    for (const QString& line : log.messages())
        EXPECT_FALSE(line.contains(adminDefault)) << line.toStdString();
}

class SessionRequestTest : public ProcessorServerFixture
{
protected:
    // The answer of the type, skipping the session events that other sessions cause meanwhile.
    template <typename T>
    static QSharedPointer<T> ask(CalyteTestClient* client, const NetworkMessage& message)
    {
        client->send(message);
        return client->waitFor<T>();
    }
};

// The administrator and the user's own phone ask the same question and must get the same list of
// two sessions; a third user gets an error event in place of the response.
TEST_F(SessionRequestTest, SessionsAreListedToTheirUserAndAdministratorsOnly)
{
    startServer();
    const Client admin = connectClient(1);
    const Client phone = connectClient(3, ClientType::Android);
    const Client desktop = connectClient(3, ClientType::Windows);
    const Client outsider = connectClient(4);

    for (const Client& asker : {admin, phone}) {
        const auto infos =
            ask<UserSessionInfosResponse>(asker.client, UserSessionInfosRequest(Request::nextRequestId(), 3));
        ASSERT_NE(infos, nullptr);
        EXPECT_EQ(infos->userId(), 3);
        ASSERT_EQ(infos->userSessionInfos().size(), 2);
        QSet<QByteArray> hashes;
        QSet<int> types;
        for (const UserSessionInfo& info : infos->userSessionInfos()) {
            hashes.insert(info.userSessionIdHash());
            types.insert(info.clientType());
            EXPECT_EQ(info.clientIpV4Address(), 0x7F000001u);
        }
        const auto hashOf = [&](const Client& c) {
            // A session is named by the first 16 of the 20 bytes of the SHA-1 of its id. The id
            // itself can restore a session, so it is not what the list hands out.
            return QCryptographicHash::hash(sessionOf(c)->userSessionId(), QCryptographicHash::Sha1).left(16);
        };
        // Sets are compared, so the order of the sessions in the response does not matter. The
        // size check above makes sure that a session listed twice would not go unnoticed.
        EXPECT_EQ(hashes, QSet<QByteArray>({hashOf(phone), hashOf(desktop)}));
        EXPECT_EQ(types, QSet<int>({ClientType::Android, ClientType::Windows}));
    }
    const auto refused = ask<ServerErrorEvent>(outsider.client, UserSessionInfosRequest(Request::nextRequestId(), 3));
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(refused->explanation(), QStringLiteral("Permission denied."));
    EXPECT_EQ(outsider.client->waitFor<UserSessionInfosResponse>(100), nullptr);
}

TEST_F(SessionRequestTest, OnlyTheOwnerOrAnAdministratorEndsASession)
{
    startServer();
    const Client admin = connectClient(1);
    const Client owner = connectClient(3);
    const Client target = connectClient(3);
    const Client outsider = connectClient(4);
    QPointer<UserSession> targetSession = sessionOf(target);
    // The hash is copied while the session lives, because the pointer becomes null once the
    // session has ended and the later requests still need the hash.
    const QByteArray hash = targetSession->userSessionIdHash();

    const auto refused =
        ask<DeleteUserSessionResponse>(outsider.client, DeleteUserSessionRequest(Request::nextRequestId(), hash));
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(refused->error().errorText(), QStringLiteral("Permission denied."));
    // Gives a wrongly queued end of the session time to happen, so that the check below would
    // notice it.
    test_support::processEventsFor(20);
    EXPECT_FALSE(targetSession.isNull());

    // A hash of the right length that belongs to no session is answered without an error: the
    // session asked for does not exist afterwards, which is what the request wants.
    const auto unknown = ask<DeleteUserSessionResponse>(
        owner.client, DeleteUserSessionRequest(Request::nextRequestId(), QByteArray(16, 'x')));
    ASSERT_NE(unknown, nullptr);
    EXPECT_FALSE(unknown->error().hasError());
    EXPECT_TRUE(unknown->error().errorText().isEmpty());

    const auto ended =
        ask<DeleteUserSessionResponse>(admin.client, DeleteUserSessionRequest(Request::nextRequestId(), hash));
    ASSERT_NE(ended, nullptr);
    EXPECT_TRUE(ended->error().errorText().isEmpty());
    // The session object goes and its connection is closed, although the request came over the
    // administrator's connection and not over the target's.
    EXPECT_TRUE(waitFor([&] { return targetSession.isNull(); }));
    EXPECT_TRUE(target.client->waitForDisconnected());

    // One's own: the answer comes before the close.
    owner.client->send(DeleteUserSessionRequest(Request::nextRequestId(), sessionOf(owner)->userSessionIdHash()));
    const auto own = owner.client->waitFor<DeleteUserSessionResponse>();
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(own->error().errorText().isEmpty());
    EXPECT_TRUE(owner.client->waitForDisconnected());
}

// The order is answer first, then the close; a client must be able to read the response before its
// connection ends. The connection of user 4 shows that the end of one session does not touch
// another user's.
TEST_F(SessionRequestTest, LogoutAnswersThenEndsTheSessionAndItsConnections)
{
    startServer();
    const Client client = connectClient(3);
    const Client sibling = connectClient(4);
    QPointer<UserSession> session = sessionOf(client);
    client.client->send(LogoutRequest(Request::nextRequestId()));
    EXPECT_NE(client.client->waitFor<LogoutResponse>(), nullptr);
    EXPECT_TRUE(client.client->waitForDisconnected());
    EXPECT_TRUE(waitFor([&] { return session.isNull(); }));
    EXPECT_TRUE(sibling.client->isConnected());
}

// The values are read back from the session object on the server, so the test sees where they were
// stored and not only that the requests were answered.
TEST_F(SessionRequestTest, PushKeyAndOptionsLandOnTheRequesterSession)
{
    startServer();
    const Client client = connectClient(3, ClientType::iOS);
    const UserPushNotificationOptions options(false, FlatSet<qint8>({1, 3}));
    EXPECT_NE(
        ask<SetPushNotificationEncryptionKeyResponse>(
            client.client, SetPushNotificationEncryptionKeyRequest(Request::nextRequestId(), QByteArray(32, 'k'))),
        nullptr);
    EXPECT_NE(ask<SetUserPushNotificationOptionsResponse>(
                  client.client, SetUserPushNotificationOptionsRequest(Request::nextRequestId(), options)),
              nullptr);
    EXPECT_EQ(sessionOf(client)->pushNotificationEncryptionKey(), QByteArray(32, 'k'));
    EXPECT_EQ(sessionOf(client)->userPushNotificationOptions(), options);

    // Without a session (a Web API caller with an access token): logged, and a success.
    LogCapture log;
    // The handler is called directly, because a network client here would always come with a
    // session. The returned response is owned by the caller, hence the unique_ptr.
    network_message_processor_impl::SetPushNotificationEncryptionKeyRequestHandler handler(
        SetPushNotificationEncryptionKeyRequest(5, QByteArray(32, 'k')));
    handler.init(3, m_server.get(), QByteArray(), QByteArray());
    std::unique_ptr<Response> response(handler.handle());
    ASSERT_NE(response, nullptr);
    EXPECT_TRUE(response->error().errorText().isEmpty());
    EXPECT_TRUE(log.contains(QtCriticalMsg, QStringLiteral("UserSession not found")));
}

// A user has one token at a time: after two renewals for user 3 the store has one entry, the
// digest of the first token finds nobody (-1) and that of the second finds user 3.
TEST_F(SessionRequestTest, ARenewalReplacesTheEarlierTokenAndKeepsOnlyItsDigest)
{
    startServer();
    const Client admin = connectClient(1);
    QList<QByteArray> tokens;
    for (int i = 0; i < 2; ++i) {
        const auto answer = ask<RenewWebApiAccessTokenResponse>(
            admin.client, RenewWebApiAccessTokenRequest(Request::nextRequestId(), 3, 12345));
        ASSERT_NE(answer, nullptr);
        tokens.append(answer->webApiAccessToken());
        ASSERT_EQ(tokens.last().size(), 16);
    }
    EXPECT_NE(tokens.at(0), tokens.at(1));
    const WebApiAccessTokens stored = engine()->serverPropertyEngine()->webApiAccessTokens();
    EXPECT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.userIdByTokenDataHash(QCryptographicHash::hash(tokens.at(0), QCryptographicHash::Sha1)), -1);
    EXPECT_EQ(stored.userIdByTokenDataHash(QCryptographicHash::hash(tokens.at(1), QCryptographicHash::Sha1)), 3);
    ArgList items;
    // Unpacks the stored form down to its first entry, so the checks look at the bytes that are
    // kept and not only at what the lookup returns. The token as sent to the client must not occur
    // in them.
    ASSERT_TRUE(ArgList::fromByteArray(stored.toByteArray(), &items));
    QByteArray item;
    ASSERT_TRUE(items.getByteArray(0, &item));
    const WebApiAccessToken token = WebApiAccessToken::fromByteArray(item);
    EXPECT_EQ(token.reservedValue(), -1);
    EXPECT_FALSE(stored.toByteArray().contains(tokens.at(1)));

    LogCapture log;
    // For the id 999 the handler answers with an empty token and logs one critical line. The count
    // of 1 afterwards shows that nothing was added and that the token of user 3 was not dropped.
    network_message_processor_impl::RenewWebApiAccessTokenRequestHandler handler(
        RenewWebApiAccessTokenRequest(6, 999, 0));
    handler.init(1, m_server.get(), QByteArray(), QByteArray());
    std::unique_ptr<Response> response(handler.handle());
    ASSERT_NE(response, nullptr);
    EXPECT_TRUE(static_cast<RenewWebApiAccessTokenResponse*>(response.get())->webApiAccessToken().isEmpty());
    EXPECT_EQ(log.messages(QtCriticalMsg).size(), 1);
    EXPECT_EQ(engine()->serverPropertyEngine()->webApiAccessTokens().size(), 1);
}

}  // namespace
