#include "UserRequestsFixture.h"

#include "DirectoryServerPasswordHashTask.h"
#include "LogCapture.h"
#include "LoginPasswordCheckTask.h"
#include "LoginResponseStatus.h"
#include "NetworkMessageClasses.h"
#include "TestUtil.h"
#include "Storage.h"
#include "UserDao.h"
#include "UserEngine.h"

#include <QMutex>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <gtest/gtest.h>

using namespace client_server_protocol;
using network_message_processor_impl::LoginPasswordCheckTask;
using test_support::LogCapture;

namespace {

const QString GoodPassword = QStringLiteral("Good-pass-1");

// Records the thread of every password hash and check; each may also be held on a latch until
// released.
struct PasswordWorkThreads
{
    explicit PasswordWorkThreads(bool isHeld = false)
        : held(isHeld)
    {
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

    const bool held;
    QSemaphore entered;
    QSemaphore release;
    QMutex mutex;
    QList<QThread*> threads;
};

class UserAccountTest : public UserRequestsFixture
{
protected:
    QSharedPointer<CreateUserResponse> createUser(const QString& userName, const QString& password,
                                                  const UserProperties& properties = UserProperties())
    {
        return ask<CreateUserResponse>(m_admin.client,
                                       CreateUserRequest(Request::nextRequestId(), userName, password, properties));
    }
};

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
    const QList<Case> cases = {
        {QStringLiteral("member"), GoodPassword, QStringLiteral("The \"member\" username is already taken")},
        {QStringLiteral("new user"), GoodPassword, QStringLiteral("Use ASCII printable characters only")},
        {QStringLiteral("newuser"), QStringLiteral("bad pass"), QStringLiteral("Use Latin letters, numbers, and special characters")},
        {QStringLiteral("dana"), GoodPassword, QString()},
        {QStringLiteral("Dana"), QStringLiteral("x"), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.userName.toStdString());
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
    EXPECT_GE(work.count(), 2);
    EXPECT_FALSE(work.anyOn(QThread::currentThread()));
}

TEST_F(UserAccountTest, APingIsAnsweredWhileTheNewAccountsHashWaits)
{
    startWithUsers();
    PasswordWorkThreads work(true);
    const CreateUserRequest request(Request::nextRequestId(), QStringLiteral("latecomer"), GoodPassword,
                                    UserProperties());
    m_admin.client->send(request);
    ASSERT_TRUE(test_support::waitFor([&] { return work.entered.available() > 0; }, SlowTimeoutMs));
    const auto ping = ask<TcpPingResponse>(m_admin.client, TcpPingRequest(Request::nextRequestId(), 1000, 0), 15000);
    EXPECT_NE(ping, nullptr);
    EXPECT_TRUE(engine()->userEngine()->findUserByUserName(QStringLiteral("latecomer")).isNull());
    work.release.release();
    const auto created = waitForAnswer<CreateUserResponse>(m_admin.client, request.requestId());
    ASSERT_NE(created, nullptr);
    EXPECT_FALSE(created->error().hasError());
    EXPECT_FALSE(work.anyOn(QThread::currentThread()));
}

}  // namespace
