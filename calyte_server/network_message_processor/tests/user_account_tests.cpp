/*
 * Tests how the server creates accounts, resets and changes passwords, checks user names, and
 * rewrites single user fields. Most cases send a request through a connected client, compare the
 * exact error text of the answer, then read the stored user from the engine to see whether
 * anything changed. A helper hooks into the password hash and check tasks, so a test can see which
 * threads did that work or hold a hash halfway while it acts. Several tests run a table of cases
 * against the same fixture, and rows may depend on what earlier rows stored.
 */
#include "UserRequestsFixture.h"

#include "DirectoryServerOptions.h"
#include "Engine.h"
#include "EngineEvent.h"
#include "EngineEventType.h"
#include "DirectoryServerPasswordHashTask.h"
#include "LogCapture.h"
#include "LoginPasswordCheckTask.h"
#include "LoginResponseStatus.h"
#include "NetworkMessageClasses.h"
#include "NetworkMessageProcessor.h"
#include "RequestHandler.h"
#include "ServerPropertyEngine.h"
#include "TestUtil.h"
#include "Storage.h"
#include "UserDao.h"
#include "UserEngine.h"
#include "UserSession.h"
#include "UserSessionPool.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QPointer>
#include <QRegularExpression>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace client_server_protocol;
using network_message_processor_impl::LoginPasswordCheckTask;
using test_support::LogCapture;

namespace {

// Contains no blank and passes the password validator, so in cases that use it the outcome depends
// on the user name, the caller or the user id instead.
const QString GoodPassword = QStringLiteral("Good-pass-1");

// Records the thread of every password hash and check; each may also be held on a latch until
// released.
struct PasswordWorkThreads
{
    // The hooks are set through static functions and capture this object, so two instances must
    // not overlap: the later one would replace the hooks of the earlier, and the first one
    // destroyed would clear them for both.
    explicit PasswordWorkThreads(bool isHeld = false)
        : held(isHeld)
    {
        // Runs on whichever thread does the password work. The thread is recorded before entered
        // is signalled, so a test that has seen entered also finds the thread in the list. The
        // mutex is let go before the wait on release; otherwise count() and anyOn() would block
        // for as long as a task is held.
        const auto hook = [this] {
            {
                QMutexLocker locker(&mutex);
                threads.append(QThread::currentThread());
            }
            entered.release();
            if (held)
                release.acquire();
        };
        DirectoryServerPasswordHashTask::setBeforeHashHookForTests(hook);
        LoginPasswordCheckTask::setBeforeCheckHookForTests(hook);
    }
    // The order matters. Permits come first, so tasks still held can finish even when a failed
    // assertion left the test early. Then the pool is drained, because running tasks use the
    // semaphores and the list in this object. Only after that are the hooks removed. The wait is
    // bounded at 120 seconds, so a stuck task does not hang the run forever.
    ~PasswordWorkThreads()
    {
        release.release(1024);
        QThreadPool::globalInstance()->waitForDone(120000);
        DirectoryServerPasswordHashTask::setBeforeHashHookForTests(nullptr);
        LoginPasswordCheckTask::setBeforeCheckHookForTests(nullptr);
    }
    qsizetype count()
    {
        QMutexLocker locker(&mutex);
        return threads.size();
    }
    bool anyOn(QThread* thread)
    {
        QMutexLocker locker(&mutex);
        return threads.contains(thread);
    }

    // Fixed before the hooks are installed and const afterwards, so pool threads read it without
    // the mutex.
    const bool held;
    // Gains one permit per hook call, held or not. Tests only look at available() and take nothing
    // from it, so it keeps counting up.
    QSemaphore entered;
    // Used only when held is true. Each permit lets one waiting task continue, so a single
    // release() frees exactly one hash.
    QSemaphore release;
    QMutex mutex;
    // Holds one entry per hook call, not per distinct thread: two hashes on the same pool thread
    // count as two. Guarded by mutex.
    QList<QThread*> threads;
};

class UserAccountTest : public UserRequestsFixture
{
protected:
    // Only the enabled flag differs between calls, so switching the directory on and off again
    // leaves the other options as they were.
    void setDirectoryEnabled(bool isEnabled)
    {
        // Nobody listens there; the handlers never connect.
        engine()->serverPropertyEngine()->setDirectoryServerOptions(DirectoryServerOptions(
            isEnabled, HostPort(QStringLiteral("127.0.0.1"), 9), false, QStringLiteral("cn=admin"),
            QStringLiteral("admin-secret"), QStringLiteral("ou=people"), QStringLiteral("uid"), false, 3600000,
            DirectoryFieldMapping::defaultValue()));
    }
    QSharedPointer<ForceUserToChangeItsPasswordResponse> forceReset(qint64 userId)
    {
        return ask<ForceUserToChangeItsPasswordResponse>(
            m_admin.client, ForceUserToChangeItsPasswordRequest(Request::nextRequestId(), userId));
    }
    // The caller picks the client, because the rules differ by who asks: the tests send the
    // current password when a member changes their own, and an empty one when the administrator
    // sets it.
    QSharedPointer<SetUserPasswordResponse> setUserPassword(const Client& client, qint64 userId,
                                                           const QString& currentPassword, const QString& newPassword)
    {
        return ask<SetUserPasswordResponse>(
            client.client, SetUserPasswordRequest(Request::nextRequestId(), userId, currentPassword, newPassword));
    }
    // For tables that mix request types: it accepts a response of any type, where ask() needs the
    // type named. Anything other than exactly one response message gives null. The size is tested
    // again after the EXPECT, which does not stop the function, so first() is never called on an
    // empty list.
    QSharedPointer<Response> exchangeForResponse(const Request& request)
    {
        const auto answers = exchange(m_admin.client, request);
        EXPECT_EQ(answers.size(), 1);
        return answers.size() == 1 && answers.first()->isResponse() ? answers.first().staticCast<Response>()
                                                                   : QSharedPointer<Response>();
    }
    // A missing answer also returns false, which alone would look like a taken name. The EXPECT
    // marks the test as failed in that case, so rows that expect false cannot pass on silence.
    bool isAvailable(test_support::CalyteTestClient* client, const QString& userName)
    {
        const auto response =
            ask<IsUserNameAvailableResponse>(client, IsUserNameAvailableRequest(Request::nextRequestId(), userName));
        EXPECT_NE(response, nullptr);
        return !response.isNull() && response->isUserNameAvailable();
    }

    QSharedPointer<CreateUserResponse> createUser(const QString& userName, const QString& password,
                                                  const UserProperties& properties = UserProperties())
    {
        return ask<CreateUserResponse>(m_admin.client,
                                       CreateUserRequest(Request::nextRequestId(), userName, password, properties));
    }
};

// A row with an empty error text must succeed, the others must leave the number of users
// unchanged. Successful rows are checked from three sides: the answer, the stored user, and a
// login with the new password.
TEST_F(UserAccountTest, CreateUserAnswersTheValidatorsTextsAndStoresTheNameExactlyAsSent)
{
    startWithUsers();
    PasswordWorkThreads work;
    UserProperties properties;
    properties.setFirstName(QStringLiteral("Dana"));

    struct Case
    {
        QString userName;
        QString password;
        QString error;
    };
    // The order of the last two rows counts: "dana" is stored first, so "Dana" succeeds only if
    // names are compared with case. The password "x" in that row also shows that a single
    // character is accepted.
    const QList<Case> cases = {
        {QStringLiteral("member"), GoodPassword, QStringLiteral("The \"member\" username is already taken")},
        {QStringLiteral("new user"), GoodPassword, QStringLiteral("Use ASCII printable characters only")},
        {QStringLiteral("newuser"), QStringLiteral("bad pass"), QStringLiteral("Use Latin letters, numbers, and special characters")},
        {QStringLiteral("dana"), GoodPassword, QString()},
        {QStringLiteral("Dana"), QStringLiteral("x"), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.userName.toStdString());
        // Read again for every row, since successful rows add a user and would make one count
        // taken up front wrong.
        const qsizetype usersBefore = engine()->userEngine()->allUsers().size();
        const auto response = createUser(c.userName, c.password, properties);
        ASSERT_NE(response, nullptr);
        if (!c.error.isEmpty()) {
            EXPECT_EQ(response->error().errorText(), c.error);
            EXPECT_TRUE(response->createdUser().isNull());
            EXPECT_EQ(engine()->userEngine()->allUsers().size(), usersBefore);
            continue;
        }
        EXPECT_FALSE(response->error().hasError());
        const User created = response->createdUser();
        ASSERT_FALSE(created.isNull());
        EXPECT_EQ(created.userName(), c.userName);
        // The hash is left out of the answer, while the stored user does have one, as the
        // verifyPassword check below shows.
        EXPECT_TRUE(created.passwordHash().isEmpty());
        EXPECT_EQ(created.status().value(), UserStatus::Active);
        EXPECT_FALSE(created.isAdmin());
        EXPECT_EQ(created.properties().firstName(), QStringLiteral("Dana"));
        const User stored = storedUser(created.userId());
        EXPECT_EQ(stored.userName(), c.userName);
        EXPECT_TRUE(User::verifyPassword(c.password, stored.passwordHash()));
        EXPECT_EQ(loginStatus(c.userName, c.password), int(LoginResponseStatus::Success));
    }
    // Two accounts.
    EXPECT_NE(engine()->userEngine()->findUserByUserName(QStringLiteral("dana")).userId(),
              engine()->userEngine()->findUserByUserName(QStringLiteral("Dana")).userId());
    // A lower bound: the two created accounts need one hash each, and other password work may pass
    // through the hooks as well.
    EXPECT_GE(work.count(), 2);
    // The current thread here is the one running the test. Password work must not appear on it.
    EXPECT_FALSE(work.anyOn(QThread::currentThread()));
}

// Holds the hash of a new account on the latch and shows that the same connection still gets other
// answers meanwhile.
TEST_F(UserAccountTest, APingIsAnsweredWhileTheNewAccountsHashWaits)
{
    startWithUsers();
    PasswordWorkThreads work(true);
    const CreateUserRequest request(Request::nextRequestId(), QStringLiteral("latecomer"), GoodPassword,
                                    UserProperties());
    m_admin.client->send(request);
    // Waits until the hash has really started. Without this the ping could be answered before any
    // password work began, and the test would prove nothing.
    ASSERT_TRUE(test_support::waitFor([&] { return work.entered.available() > 0; }, SlowTimeoutMs));
    const auto ping = ask<TcpPingResponse>(m_admin.client, TcpPingRequest(Request::nextRequestId(), 1000, 0), 15000);
    EXPECT_NE(ping, nullptr);
    // The account must not be visible before its hash is ready; it is stored only after the
    // release below.
    EXPECT_TRUE(engine()->userEngine()->findUserByUserName(QStringLiteral("latecomer")).isNull());
    work.release.release();
    // Matched by request id, because the ping was sent later but answered first on this
    // connection.
    const auto created = waitForAnswer<CreateUserResponse>(m_admin.client, request.requestId());
    ASSERT_NE(created, nullptr);
    EXPECT_FALSE(created->error().hasError());
    EXPECT_FALSE(work.anyOn(QThread::currentThread()));
}

// Covers the gap between accepting a password change and storing it: the user has to be looked up
// again once the hash is done, since it may have gone in the meantime.
TEST_F(UserAccountTest, AnAccountDeletedWhileItsHashIsMadeGetsTheAnswerOfAMissingUser)
{
    startWithUsers();
    PasswordWorkThreads work(true);
    const SetUserPasswordRequest request(Request::nextRequestId(), 4, QString(), GoodPassword);
    m_admin.client->send(request);
    ASSERT_TRUE(test_support::waitFor([&] { return work.entered.available() > 0; }, SlowTimeoutMs));
    // Deleted directly in the engine while the hash is held, so the deletion is certain to fall
    // between the start and the end of the password work.
    engine()->userEngine()->deleteUserByUserId(4);
    work.release.release();
    const auto response = waitForAnswer<SetUserPasswordResponse>(m_admin.client, request.requestId());
    ASSERT_NE(response, nullptr);
    EXPECT_EQ(response->error().errorText(), QStringLiteral("User not found by userId=4."));
    // The late result must not bring the deleted user back.
    EXPECT_TRUE(storedUser(4).isNull());
}

TEST_F(UserAccountTest, IsUserNameAvailableComparesExactlyAndIsServedBeforeLoginToo)
{
    startWithUsers();
    const Client anonymous = connectClient();
    // Stored directly in the engine, bypassing the request and its hashing. The text "hash" is no
    // real password hash, which is fine because nobody logs in as this user.
    engine()->userEngine()->createUser(User(engine()->userEngine()->nextUserId(), QStringLiteral("dana"),
                                            QStringLiteral("hash"), UserStatus::Active, false, UserProperties(), 1, 1));
    // Free means both valid and not taken. The two long names mark the length limit: 128
    // characters pass, 129 do not. An empty name and one with a blank are reported as unavailable
    // rather than as an error.
    const QList<std::pair<QString, bool>> cases = {
        {QStringLiteral("Dana"), true},       {QStringLiteral("dana"), false},
        {QStringLiteral("free-name"), true},  {QStringLiteral("with blank"), false},
        {QString(128, QLatin1Char('n')), true}, {QString(129, QLatin1Char('n')), false},
        {QString(), false},
    };
    for (const auto& [userName, isFree] : cases) {
        SCOPED_TRACE(userName.toStdString());
        EXPECT_EQ(isAvailable(anonymous.client, userName), isFree);
        EXPECT_EQ(isAvailable(m_member.client, userName), isFree);
    }
    // From the table of requests without login, also for the Web API.
    std::unique_ptr<network_message_processor_impl::RequestHandler> handler(
        m_processor->tryCreateRequestHandler(IsUserNameAvailableRequest(1, QStringLiteral("Dana"))));
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->userId(), -1);
    // With a user id and session the factory returns no handler for this request, so it is served
    // only through the overload without them.
    EXPECT_EQ(m_processor->tryCreateRequestHandler(IsUserNameAvailableRequest(1, QStringLiteral("Dana")), 3,
                                                   sessionOf(m_member)->userSessionId()),
              nullptr);

    // "Dana" beside "dana" is created.
    const auto created = createUser(QStringLiteral("Dana"), GoodPassword);
    ASSERT_NE(created, nullptr);
    EXPECT_FALSE(created->error().hasError());
    // The same name was free in the first row of the table above; creating it turns the answer
    // around.
    EXPECT_FALSE(isAvailable(anonymous.client, QStringLiteral("Dana")));
}

TEST_F(UserAccountTest, ANonAdministratorsCreateUserIsRefusedAndNothingIsCreated)
{
    startWithUsers();
    const qsizetype before = engine()->userEngine()->allUsers().size();
    // Uses exchange() rather than createUser(), because the refusal arrives as a ServerErrorEvent
    // and not as a CreateUserResponse.
    const auto answers = exchange(
        m_member.client, CreateUserRequest(Request::nextRequestId(), QStringLiteral("sneaky"), GoodPassword, UserProperties()));
    // The response has no error form.
    ASSERT_EQ(answers.size(), 1);
    ASSERT_EQ(answers.first()->type(), NetworkMessageType::ServerErrorEvent);
    EXPECT_EQ(answers.first().staticCast<ServerErrorEvent>()->explanation(),
              QStringLiteral("Permission denied: Admin rights required."));
    EXPECT_EQ(engine()->userEngine()->allUsers().size(), before);
}

// Follows one member through a password history: old, temporary, chosen by the member, set by the
// administrator. After each change the logins show which password counts, and at the end the
// captured log is searched for all four.
TEST_F(UserAccountTest, PasswordResetsAndChangesAnswerOneTableOfExactTextsAndLogNoPassword)
{
    startWithUsers();
    const QString oldPassword = QStringLiteral("Member-pass-1");
    // Set before the hooks and the log capture are in place, so this preparation is neither
    // counted nor logged into the checked messages.
    setPassword(3, oldPassword);
    PasswordWorkThreads work;
    const LogCapture log;

    // With the directory on, even for a missing user.
    setDirectoryEnabled(true);
    // Both ids get the same text, so the directory check comes before the user lookup: 99 does not
    // exist, yet it is not reported as missing until the directory is off.
    for (const qint64 userId : {3, 99}) {
        const auto refused = forceReset(userId);
        ASSERT_NE(refused, nullptr);
        EXPECT_EQ(refused->error().errorText(),
                  QStringLiteral("User password reset is not available when using Directory Server"));
        EXPECT_EQ(refused->userId(), userId);
        EXPECT_TRUE(refused->newTemporaryPassword().isEmpty());
    }
    setDirectoryEnabled(false);
    const auto missing = forceReset(99);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->error().errorText(), QStringLiteral("User not found by userId=99."));
    EXPECT_EQ(missing->userId(), 99);
    // Neither the refused resets nor the one for the missing user may have set the flag on the
    // real member.
    EXPECT_FALSE(storedUser(3).properties().isUserForcedToChangeItsPassword());

    const auto reset = forceReset(3);
    ASSERT_NE(reset, nullptr);
    EXPECT_FALSE(reset->error().hasError());
    const QString temporary = reset->newTemporaryPassword();
    // The temporary password is 32 uppercase hexadecimal digits, returned in plain text in this
    // answer.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{32}$")).match(temporary).hasMatch()) << temporary.toStdString();
    EXPECT_TRUE(storedUser(3).properties().isUserForcedToChangeItsPassword());
    EXPECT_EQ(loginStatus(QStringLiteral("member"), oldPassword), int(LoginResponseStatus::InvalidPasswordError));
    // The temporary password logs in normally even while the user is flagged to change it.
    EXPECT_EQ(loginStatus(QStringLiteral("member"), temporary), int(LoginResponseStatus::Success));

    // The sessions of the member end after the change: each step gets a fresh one.
    const auto memberClient = [this] { return connectClient(3); };
    const QString newPassword = QStringLiteral("New-pass-2");
    const QString adminsPassword = QStringLiteral("Admin-set-3");
    struct Case
    {
        const char* label;
        bool byAdmin;
        qint64 userId;
        QString currentPassword;
        QString newPassword;
        QString error;
    };
    // The rows form a chain. The first two fail and must leave the temporary password valid,
    // because the third gives it as the current one. The fourth then replaces newPassword without
    // knowing it, and the last shows the answer for a missing user.
    const QList<Case> cases = {
        {"wrong current password", false, 3, QStringLiteral("wrong"), newPassword,
         QStringLiteral("Provided current password and real current password do not match.")},
        {"blank inside the new one", false, 3, temporary, QStringLiteral("new pass"),
         QStringLiteral("Use Latin letters, numbers, and special characters")},
        {"right current password", false, 3, temporary, newPassword, QString()},
        {"administrator without the current one", true, 3, QString(), adminsPassword, QString()},
        {"missing user", true, 99, QString(), adminsPassword, QStringLiteral("User not found by userId=99.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto response = setUserPassword(c.byAdmin ? m_admin : memberClient(), c.userId, c.currentPassword,
                                              c.newPassword);
        ASSERT_NE(response, nullptr);
        EXPECT_EQ(response->error().errorText(), c.error);
        EXPECT_EQ(response->userId(), c.userId);
        if (c.error.isEmpty() && c.userId == 3) {
            // Either kind of successful change, by the member or by the administrator, clears the
            // flag that the reset set.
            EXPECT_FALSE(storedUser(3).properties().isUserForcedToChangeItsPassword());
            EXPECT_EQ(loginStatus(QStringLiteral("member"), c.newPassword), int(LoginResponseStatus::Success));
        }
    }
    // The administrator's row came after the member's own change, so newPassword must no longer
    // work.
    EXPECT_EQ(loginStatus(QStringLiteral("member"), newPassword), int(LoginResponseStatus::InvalidPasswordError));

    // filter() keeps messages that contain the text anywhere, so a password embedded in a longer
    // log line is found too.
    for (const QString& password : {oldPassword, temporary, newPassword, adminsPassword})
        EXPECT_TRUE(log.messages().filter(password).isEmpty()) << password.toStdString();
    EXPECT_GE(work.count(), 4);
    EXPECT_FALSE(work.anyOn(QThread::currentThread()));
}

// Two limits frame the delay: the session must still exist for at least 900 ms after the write,
// and must be gone within the 5 seconds waitFor allows.
TEST_F(UserAccountTest, APasswordOrNameChangeEndsTheUsersSessionsAboutASecondAfterTheAnswer)
{
    startWithUsers();
    struct Case
    {
        const char* label;
        // A factory rather than a finished request, so that each request takes its id when its row
        // runs.
        std::function<Request*()> request;
        NetworkMessageType responseType;
    };
    const QList<Case> cases = {
        {"password", [] { return new SetUserPasswordRequest(Request::nextRequestId(), 3, QString(), GoodPassword); },
         NetworkMessageType::SetUserPasswordResponse},
        {"name", [] { return new SetUserNameRequest(Request::nextRequestId(), 3, QStringLiteral("renamed")); },
         NetworkMessageType::SetUserNameResponse},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new connection for each row, since the change in the previous row ended the member's
        // earlier session.
        const Client member = connectClient(3);
        // QPointer turns null when the session object is destroyed, which is how the end of the
        // session is noticed below.
        const QPointer<UserSession> session = sessionOf(member);
        ASSERT_FALSE(session.isNull());
        // The delay runs from the write, which the answer follows at once.
        QElapsedTimer sinceWrite;
        const QMetaObject::Connection connection =
            QObject::connect(engine(), &Engine::engineEvent, [&](const EngineEvent& event) {
                // Only the first update starts the timer. A later UserUpdated event would
                // otherwise restart it and make the measured delay too short.
                if (event.type() == EngineEventType::UserUpdated && !sinceWrite.isValid())
                    sinceWrite.start();
            });
        const std::unique_ptr<Request> request(c.request());
        m_admin.client->send(*request);
        const auto answer = m_admin.client->waitForMessage(c.responseType, SlowTimeoutMs);
        // The slot refers to sinceWrite by reference, so it is disconnected before the assertions,
        // which may leave the function and destroy the timer.
        QObject::disconnect(connection);
        ASSERT_NE(answer, nullptr);
        EXPECT_FALSE(answer.staticCast<Response>()->error().hasError());
        // Fails if no UserUpdated event came before the answer; elapsed() would mean nothing on a
        // timer that never started.
        ASSERT_TRUE(sinceWrite.isValid());
        ASSERT_TRUE(test_support::waitFor([&] { return session.isNull(); }, 5000));
        EXPECT_GE(sinceWrite.elapsed(), 900);
    }
}

// Each row runs twice: against user 4, where its own result is expected, and against the missing
// user 99, where the answer is always that the user was not found and user 4 must stay as it was.
TEST_F(UserAccountTest, OneChangeRewritesAnswerTheirTextsAndChangeOnlyTheirField)
{
    startWithUsers();
    struct Case
    {
        const char* label;
        std::function<Request*(qint64 userId)> request;
        QString error;
        // Null in rows that expect an error. The loop continues before calling it in those cases,
        // so a successful row must supply one.
        std::function<bool(const User&)> isChanged;
    };
    const QList<Case> cases = {
        {"taken name", [](qint64 id) { return new SetUserNameRequest(Request::nextRequestId(), id, QStringLiteral("admin")); },
         QStringLiteral("The \"admin\" username is already taken"), nullptr},
        {"name with a blank", [](qint64 id) { return new SetUserNameRequest(Request::nextRequestId(), id, QStringLiteral("a b")); },
         QStringLiteral("Use ASCII printable characters only"), nullptr},
        {"new name", [](qint64 id) { return new SetUserNameRequest(Request::nextRequestId(), id, QStringLiteral("Stranger")); },
         QString(), [](const User& user) { return user.userName() == QStringLiteral("Stranger"); }},
        {"administrator role", [](qint64 id) { return new SetUserAdminRoleRequest(Request::nextRequestId(), id, true); },
         QString(), [](const User& user) { return user.isAdmin(); }},
        {"status", [](qint64 id) { return new SetUserStatusRequest(Request::nextRequestId(), id, UserStatus::Suspended); },
         QString(), [](const User& user) { return user.status().value() == UserStatus::Suspended; }},
        {"personal rights",
         [](qint64 id) {
             return new SetPersonalGlobalPermissionsRequest(Request::nextRequestId(), id, GlobalPermissions::allDenied());
         },
         QString(), [](const User& user) { return user.properties().personalGlobalPermissions() == GlobalPermissions::allDenied(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        for (const qint64 userId : {qint64(4), qint64(99)}) {
            // Read anew each time, because successful rows build on each other: after "new name"
            // the user is already called "Stranger" when the role row starts.
            const User before = storedUser(4);
            const std::unique_ptr<Request> request(c.request(userId));
            // Some watchers refuse a missing user before the handler: the handler is tried alone.
            const auto response = userId == 99 ? handleThroughFacade(*request, 1) : exchangeForResponse(*request);
            ASSERT_NE(response, nullptr);
            // The missing user takes precedence over the row's own error. For "taken name" with id
            // 99 the answer is "User not found by userId=99.", not the text about the taken name,
            // so the user is looked up before the name is judged.
            const QString expected = userId == 99 ? QStringLiteral("User not found by userId=99.") : c.error;
            EXPECT_EQ(response->error().errorText(), expected);
            if (response->type() == NetworkMessageType::SetUserNameResponse) {
                EXPECT_EQ(response.staticCast<SetUserNameResponse>()->userId(), userId);
            }
            const User after = storedUser(4);
            if (userId == 99 || !c.error.isEmpty()) {
                // An unchanged modification time shows that the refused request did not write the
                // user at all, not even with the same values.
                EXPECT_EQ(after.lastModifiedUtcMillis(), before.lastModifiedUtcMillis());
                EXPECT_EQ(after.userName(), before.userName());
                continue;
            }
            EXPECT_TRUE(c.isChanged(after));
            // The request may touch its own field and the modification time; the password hash and
            // creation time stand for what has to survive the rewrite.
            EXPECT_EQ(after.passwordHash(), before.passwordHash());
            EXPECT_EQ(after.createdUtcMillis(), before.createdUtcMillis());
            EXPECT_GT(after.lastModifiedUtcMillis(), before.lastModifiedUtcMillis());
        }
    }
}

}  // namespace
