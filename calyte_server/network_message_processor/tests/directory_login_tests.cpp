/*
 * Logs users in by name and password while the server checks them against a running slapd, and
 * looks at the status of the answer, the local account left behind, the log and the session count.
 * startDirectory() comes first in each test, since it starts slapd, stores the options pointing to
 * it and only then starts the processor server. Each login uses a connection of its own, so one
 * attempt does not affect the next through its connection. Tests then change the directory, its
 * options or the state of slapd between logins to reach the different failures.
 */
#include "ProcessorServerFixture.h"

#include "DirectoryServerOptions.h"
#include "EngineEventType.h"
#include "LogCapture.h"
#include "NetworkMessageClasses.h"
#include "ServerPropertyEngine.h"
#include "SlapdTestServer.h"
#include "Storage.h"
#include "TestUtil.h"
#include "User.h"
#include "UserDao.h"
#include "UserEngine.h"
#include "UserSessionPool.h"

#include <gtest/gtest.h>

using namespace client_server_protocol;
using test_support::SlapdTestServer;

namespace {

// Slow hashes under the sanitizers, and three LDAP round trips.
const int LoginTimeoutMs = 30000;

class DirectoryLoginTest : public ProcessorServerFixture
{
protected:
    // The order matters: setOptions() needs the port of the slapd created here, and the server
    // starts with the options already stored. A failed start of slapd ends only this method, with
    // the failure recorded.
    void startDirectory(const SlapdTestServer::Options& options = SlapdTestServer::Options())
    {
        m_slapd = std::make_unique<SlapdTestServer>(options);
        QString error;
        ASSERT_TRUE(m_slapd->start(&error)) << error.toStdString();
        // The fixture's records were stored past the id counter: new accounts start above them.
        qint64 nextUserId = 0;
        // Each call uses up an id, so the loop moves the counter forward until it has handed out
        // 100. Ids below that, such as the 40 stored by a later test, cannot meet a newly created
        // account.
        while (nextUserId < 100)
            nextUserId = engine()->userEngine()->nextUserId();
        setOptions(m_slapd->rootPassword());
        startServer();
    }

    // Plain LDAP as the root DN, users by uid under the people, no synchronisation runs.
    void setOptions(const QString& adminPassword)
    {
        // Can also be called while the server runs: the tests use it to swap in a wrong
        // administrator password and to interrupt a login that is under way.
        engine()->serverPropertyEngine()->setDirectoryServerOptions(
            DirectoryServerOptions(true, HostPort(SlapdTestServer::host(), m_slapd->ldapPort()), false,
                                   SlapdTestServer::rootDn(), adminPassword, SlapdTestServer::peopleDn(),
                                   QStringLiteral("uid"), false, 3600000, DirectoryFieldMapping::defaultValue()));
    }

    void modify(const QByteArray& ldif)
    {
        QString error;
        ASSERT_TRUE(m_slapd->modify(ldif, &error)) << error.toStdString();
    }

    // Opens a new connection without a user for each attempt and returns null when no answer comes
    // in time.
    QSharedPointer<LoginResponse> login(const QString& userName, const QString& password)
    {
        test_support::CalyteTestClient* client = connectClient().client;
        client->send(
            LoginRequest(Request::nextRequestId(), userName, password, ClientType::LinuxDesktop, QString(), false));
        return client->waitFor<LoginResponse>(LoginTimeoutMs);
    }

    int statusOf(const QString& userName, const QString& password)
    {
        const auto response = login(userName, password);
        // A missing answer is a failure in its own right; the status returned in its place lets
        // the caller's comparison go on without a null pointer.
        EXPECT_NE(response, nullptr) << userName.toStdString();
        return response == nullptr ? int(LoginResponseStatus::UnknownError) : response->status().value();
    }

    // Gives a null user when there is no such account, which the tests use to show that a failed
    // login created none.
    User account(const QString& userName) const { return engine()->userEngine()->findUserByUserName(userName); }

    // Counts what the recorder has seen since it was last cleared, limited to events that create
    // or change a user or a picture.
    int userEventCount() const
    {
        int count = 0;
        for (const EngineEventType& type : recorder()->types()) {
            if (type == EngineEventType::UserCreated || type == EngineEventType::UserUpdated
                || type == EngineEventType::UserPictureCreated || type == EngineEventType::UserPictureChanged
                || type == EngineEventType::UserPictureDeleted)
                ++count;
        }
        return count;
    }

    // Null until startDirectory() has run. As a member of the derived class it is destroyed before
    // the members of the base fixture.
    std::unique_ptr<SlapdTestServer> m_slapd;
};

// Follows one account through its creation, an unchanged login, a wrong password and a password
// change in the directory.
TEST_F(DirectoryLoginTest, ADirectoryUserLogsInAsALowerCaseMarkedAccountThatFollowsTheDirectoryPassword)
{
    startDirectory();
    const QString password = m_slapd->peoplePassword();

    const auto response = login(QStringLiteral("Alice"), password);
    ASSERT_NE(response, nullptr);
    ASSERT_EQ(response->status().value(), LoginResponseStatus::Success);
    // The login was typed as "Alice", but the account is found under the lower-case name.
    const User alice = account(QStringLiteral("alice"));
    ASSERT_FALSE(alice.isNull());
    EXPECT_EQ(response->userId(), alice.userId());
    EXPECT_EQ(response->userSessionId().size(), 32);
    EXPECT_TRUE(alice.properties().isUserFromDirectoryServer());
    EXPECT_EQ(alice.status(), UserStatus::Active);
    EXPECT_FALSE(alice.isAdmin());
    // The directory password is also kept as a hash in the local account.
    EXPECT_TRUE(User::verifyPassword(password, alice.passwordHash()));

    // The same password again: the account is left as it is.
    recorder()->clear();
    EXPECT_EQ(statusOf(QStringLiteral("alice"), password), LoginResponseStatus::Success);
    // The recorder was cleared just before the login, so an event counted here would mean that the
    // account was written again.
    EXPECT_EQ(userEventCount(), 0);
    EXPECT_EQ(account(QStringLiteral("alice")).passwordHash(), alice.passwordHash());

    // The capture starts after the successful logins and covers the two failures that follow.
    test_support::LogCapture log;
    EXPECT_EQ(statusOf(QStringLiteral("alice"), QStringLiteral("wrong")),
              LoginResponseStatus::DirectoryServerInvalidCredentialsError);
    // Same wrong password as before, but here the name is not found, and that gets a status and a
    // log text of its own.
    EXPECT_EQ(statusOf(QStringLiteral("nobody"), QStringLiteral("wrong")), LoginResponseStatus::NoSuchUserError);
    EXPECT_EQ(log.messages(QtWarningMsg).filter(QStringLiteral("Login of")),
              (QStringList{QStringLiteral("Login of \"alice\" from 127.0.0.1 failed: wrong password"),
                           QStringLiteral("Login of \"nobody\" from 127.0.0.1 failed: no such user")}));

    // A new password in the directory: it logs in, the old one no longer does.
    modify("dn: " + SlapdTestServer::personDn(QStringLiteral("alice")).toUtf8()
           + "\nchangetype: modify\nreplace: userPassword\nuserPassword: New-directory-pass-2\n");
    EXPECT_EQ(statusOf(QStringLiteral("alice"), QStringLiteral("New-directory-pass-2")), LoginResponseStatus::Success);
    // The password replaced in the directory no longer works, although the local account held its
    // hash until the login just before.
    EXPECT_EQ(statusOf(QStringLiteral("alice"), password), LoginResponseStatus::DirectoryServerInvalidCredentialsError);
    // The successful login has also replaced the local hash, so the account keeps following the
    // directory.
    EXPECT_TRUE(
        User::verifyPassword(QStringLiteral("New-directory-pass-2"), account(QStringLiteral("alice")).passwordHash()));
}

TEST_F(DirectoryLoginTest, SearchOutcomesAndDirectoryFailuresHaveTheirOwnAnswers)
{
    startDirectory();
    const QString password = m_slapd->peoplePassword();
    // The two entries have different names (cn) and therefore different DNs, but the same uid, so
    // a search for "dup" finds both.
    modify("dn: cn=Dup One," + SlapdTestServer::peopleDn().toUtf8()
           + "\nchangetype: add\nobjectClass: inetOrgPerson\ncn: Dup One\nsn: One\nuid: dup\n\n"
             "dn: cn=Dup Two,"
           + SlapdTestServer::peopleDn().toUtf8()
           + "\nchangetype: add\nobjectClass: inetOrgPerson\ncn: Dup Two\nsn: Two\nuid: dup\n");

    struct Case
    {
        QString userName;
        LoginResponseStatus::Value status;
    };
    // As filter text "*" would match every entry with a uid and "a*" would match alice; as plain
    // values they match nobody.
    const QList<Case> cases = {
        {QStringLiteral("nobody"), LoginResponseStatus::NoSuchUserError},
        // The name is an assertion value, never filter text.
        {QStringLiteral("*"), LoginResponseStatus::NoSuchUserError},
        {QStringLiteral("a*"), LoginResponseStatus::NoSuchUserError},
        {QStringLiteral("dup"), LoginResponseStatus::DirectoryServerDuplicateUsersError},
    };
    for (const Case& c : cases)
        EXPECT_EQ(statusOf(c.userName, password), c.status) << c.userName.toStdString();
    // None of the refused logins may have left a session behind.
    EXPECT_EQ(m_server->userSessionPool()->userSessionCount(), 0);

    setOptions(QStringLiteral("not-the-root-password"));
    // The user's password is right, but the server's own administrator bind fails. That is
    // reported as a problem of the configuration and not of the user's credentials.
    EXPECT_EQ(statusOf(QStringLiteral("bob"), password), LoginResponseStatus::DirectoryServerMisconfigurationError);

    // The right password is put back first, so that the next failure can come only from the
    // stopped slapd.
    setOptions(m_slapd->rootPassword());
    m_slapd->stop();
    EXPECT_EQ(statusOf(QStringLiteral("bob"), password), LoginResponseStatus::DirectoryServerUnavailableError);
    EXPECT_TRUE(account(QStringLiteral("bob")).isNull());
}

// Holds a login in the middle by freezing slapd, then changes the options under it.
TEST_F(DirectoryLoginTest, ChangedDirectoryOptionsEndAWaitingLoginAsUnavailable)
{
    startDirectory();
    // slapd keeps the connection but answers nothing: the login waits for its administrator bind.
    ASSERT_TRUE(m_slapd->suspend());
    // login() would block until the answer, so the request is sent by hand to leave room for the
    // change of options.
    test_support::CalyteTestClient* client = connectClient().client;
    client->send(LoginRequest(Request::nextRequestId(), QStringLiteral("bob"), m_slapd->peoplePassword(),
                              ClientType::LinuxDesktop, QString(), false));
    // No answer within 300 ms shows that the login is still waiting when the options change.
    EXPECT_EQ(client->waitFor<LoginResponse>(300), nullptr);
    setOptions(QStringLiteral("another-password"));
    const auto response = client->waitFor<LoginResponse>(LoginTimeoutMs);
    ASSERT_NE(response, nullptr);
    EXPECT_EQ(response->status().value(), LoginResponseStatus::DirectoryServerUnavailableError);
    // The login has been answered once; a second answer must not follow.
    EXPECT_EQ(client->waitFor<LoginResponse>(300), nullptr);
    // slapd is still suspended here, so it is killed and not stopped in the usual way.
    m_slapd->kill();
}

TEST_F(DirectoryLoginTest, AnEmptyPasswordNeverReachesADirectoryThatGrantsUnauthenticatedBinds)
{
    SlapdTestServer::Options options;
    // With this setting slapd accepts a bind that names a DN but has an empty password, as an
    // anonymous one. Passing an empty password on would therefore look like a successful login.
    options.allows = {QStringLiteral("bind_anon_dn")};
    // The operation log is what the test reads to see whether a bind was attempted.
    options.logsOperations = true;
    startDirectory(options);

    EXPECT_EQ(statusOf(QStringLiteral("bob"), QString()), LoginResponseStatus::DirectoryServerInvalidCredentialsError);
    EXPECT_TRUE(account(QStringLiteral("bob")).isNull());
    // A marked local account takes the same path.
    UserProperties marked;
    // The mark makes the server ask the directory about this account, although it has a local
    // password hash.
    marked.setUserFromDirectoryServer(true);
    storage()->userDao()->insertOrReplaceUser(User(40, QStringLiteral("zoe"), User::passwordHash(QStringLiteral("x")),
                                                   UserStatus::Active, false, marked, 10, 20));
    EXPECT_EQ(statusOf(QStringLiteral("zoe"), QString()), LoginResponseStatus::DirectoryServerInvalidCredentialsError);
    // Leaves time for log output to arrive, so that the missing line below is not merely a late
    // one.
    test_support::processEventsFor(100);
    EXPECT_FALSE(m_slapd->log().contains("BIND dn=\"uid=")) << m_slapd->log().toStdString();
    // Which a login with the password does show.
    EXPECT_EQ(statusOf(QStringLiteral("bob"), m_slapd->peoplePassword()), LoginResponseStatus::Success);
    // The counterpart of the check above: it shows that the searched text does appear when a
    // user's bind takes place. The log may arrive after the answer, hence the wait.
    EXPECT_TRUE(test_support::waitFor([&] { return m_slapd->log().contains("BIND dn=\"uid=bob,"); }));
}

}  // namespace
