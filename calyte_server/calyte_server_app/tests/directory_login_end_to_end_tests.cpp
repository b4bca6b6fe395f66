/*
 * Drives a real server process and a real slapd together and checks logins that the directory
 * decides. An administrator created on the command line sets the directory options over one
 * connection that stays open, while each login under test opens its own. All steps share the one
 * slapd and the one server, so their order matters: alice logs in before her password changes, the
 * right bind password is put back before slapd stops, and the database is read after the server
 * has stopped.
 */
#include "CalyteTestClient.h"
#include "DirectoryServerOptions.h"
#include "NetworkMessageClasses.h"
#include "ServerTestSupport.h"
#include "SlapdTestServer.h"
#include "TestUtil.h"

#include <gtest/gtest.h>

using namespace client_server_protocol;
using server_test::AdminName;
using server_test::AdminPassword;
using test_support::CalyteTestClient;
using test_support::ServerProcess;
using test_support::SlapdTestServer;

namespace {

// Slow hashes under the sanitizers, and three LDAP round trips.
constexpr int LoginTimeoutMs = server_test::HashTimeoutMs;

// EXPECT_NE and not ASSERT_NE, because an ASSERT can only return from a void function. The client
// is therefore returned even when the handshake failed.
std::unique_ptr<CalyteTestClient> handshaken(quint16 port)
{
    auto client = server_test::connectTo(port);
    EXPECT_NE(client->handshake(), nullptr);
    return client;
}

// The client is local, so its connection does not outlast the call and each login comes over a new
// one. The result is null when no LoginResponse arrives in time.
QSharedPointer<LoginResponse> login(quint16 port, const QString& userName, const QString& password)
{
    const auto client = handshaken(port);
    client->send(
        LoginRequest(Request::nextRequestId(), userName, password, ClientType::LinuxDesktop, QString(), false));
    return client->waitFor<LoginResponse>(LoginTimeoutMs);
}

// A missing answer adds a failure with the user's name and becomes UnknownError, which no case
// here expects, so the caller's comparison fails too and nothing reads a null response.
int statusOf(quint16 port, const QString& userName, const QString& password)
{
    const auto response = login(port, userName, password);
    EXPECT_NE(response, nullptr) << userName.toStdString();
    return response == nullptr ? int(LoginResponseStatus::UnknownError) : response->status().value();
}

// Plain LDAP as the root DN, users by uid under the people, no synchronisation runs.
DirectoryServerOptions directoryOptions(const SlapdTestServer& slapd, const QString& adminPassword)
{
    // Only the bind password varies between calls; a login that fails after a change of options
    // therefore fails because of that password.
    return DirectoryServerOptions(true, HostPort(SlapdTestServer::host(), slapd.ldapPort()), false,
                                  SlapdTestServer::rootDn(), adminPassword, SlapdTestServer::peopleDn(),
                                  QStringLiteral("uid"), false, 3600000, DirectoryFieldMapping::defaultValue());
}

}  // namespace

TEST(DirectoryLoginEndToEndTest, TheAdministratorSetsTheDirectoryAndItsUsersLogInThroughIt)
{
    SlapdTestServer slapd;
    QString error;
    ASSERT_TRUE(slapd.start(&error)) << error.toStdString();
    ServerProcess server(server_test::serverPath());
    // The administrator comes from the command line, so it can log in while no directory is set
    // yet.
    ASSERT_TRUE(server.start(server.defaultArgs()
                             + QStringList{QStringLiteral("--create-admin"), QStringLiteral("--username"), AdminName,
                                           QStringLiteral("--password"), AdminPassword}));
    const quint16 port = server.waitForListeningPort(120000);
    ASSERT_NE(port, 0) << server.output().toStdString();

    const auto admin = handshaken(port);
    admin->send(LoginRequest(Request::nextRequestId(), AdminName, AdminPassword, ClientType::LinuxDesktop, QString(),
                             false));
    const auto adminLogin = admin->waitFor<LoginResponse>(LoginTimeoutMs);
    ASSERT_NE(adminLogin, nullptr);
    ASSERT_EQ(adminLogin->status().value(), LoginResponseStatus::Success);
    // Waiting for the response puts the change ahead of the logins that follow on other
    // connections.
    const auto setOptions = [&](const QString& bindPassword) {
        admin->send(SetDirectoryServerOptionsRequest(Request::nextRequestId(), directoryOptions(slapd, bindPassword),
                                                     true));
        EXPECT_NE(admin->waitFor<SetDirectoryServerOptionsResponse>(), nullptr);
    };
    setOptions(slapd.rootPassword());
    // The options are read back over the same connection: the directory is enabled, but the bind
    // password just set comes back empty.
    admin->send(DirectoryServerOptionsRequest(Request::nextRequestId()));
    const auto shown = admin->waitFor<DirectoryServerOptionsResponse>();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->directoryServerOptions().isDirectoryServerEnabled());
    EXPECT_TRUE(shown->directoryServerOptions().adminPassword().isEmpty());

    const QString password = slapd.peoplePassword();
    // The capital letter matters: the record stored under "alice" is compared with this login's
    // user id at the end, so both spellings have to reach one user.
    const auto alice = login(port, QStringLiteral("Alice"), password);
    ASSERT_NE(alice, nullptr);
    EXPECT_EQ(alice->status().value(), LoginResponseStatus::Success);
    EXPECT_EQ(alice->userSessionId().size(), 32);

    QString ldifError;
    // Two entries with different DNs share the uid "dup", so a search by uid finds both. The empty
    // line between them separates the two LDIF records.
    ASSERT_TRUE(slapd.modify("dn: cn=Dup One," + SlapdTestServer::peopleDn().toUtf8()
                                 + "\nchangetype: add\nobjectClass: inetOrgPerson\ncn: Dup One\nsn: One\nuid: dup\n\n"
                                   "dn: cn=Dup Two,"
                                 + SlapdTestServer::peopleDn().toUtf8()
                                 + "\nchangetype: add\nobjectClass: inetOrgPerson\ncn: Dup Two\nsn: Two\nuid: dup\n",
                             &ldifError))
        << ldifError.toStdString();
    struct Case
    {
        QString userName;
        QString password;
        LoginResponseStatus::Value status;
    };
    // A wrong password and an unknown name have different statuses. The "dup" entries have no
    // userPassword, yet the status expected for them is the one for duplicates, not the one for a
    // bad password.
    const QList<Case> cases = {
        {QStringLiteral("alice"), QStringLiteral("wrong"), LoginResponseStatus::DirectoryServerInvalidCredentialsError},
        {QStringLiteral("nobody"), password, LoginResponseStatus::NoSuchUserError},
        // The name travels as an assertion value, never as filter text.
        {QStringLiteral("*"), password, LoginResponseStatus::NoSuchUserError},
        {QStringLiteral("a*"), password, LoginResponseStatus::NoSuchUserError},
        {QStringLiteral("dup"), password, LoginResponseStatus::DirectoryServerDuplicateUsersError},
    };
    for (const Case& c : cases)
        EXPECT_EQ(statusOf(port, c.userName, c.password), c.status) << c.userName.toStdString();

    // A new password in the directory logs in, the old one no longer does.
    ASSERT_TRUE(slapd.modify("dn: " + SlapdTestServer::personDn(QStringLiteral("alice")).toUtf8()
                                 + "\nchangetype: modify\nreplace: userPassword\nuserPassword: New-directory-pass-2\n",
                             &ldifError))
        << ldifError.toStdString();
    // The server can learn the new password only from this login, so it is also what puts the
    // matching hash in the database, checked at the end.
    EXPECT_EQ(statusOf(port, QStringLiteral("alice"), QStringLiteral("New-directory-pass-2")),
              LoginResponseStatus::Success);
    EXPECT_EQ(statusOf(port, QStringLiteral("alice"), password),
              LoginResponseStatus::DirectoryServerInvalidCredentialsError);

    // Bob's own password is right here. The refused bind of the server itself has to show as a
    // misconfiguration, not as bad credentials of the user.
    setOptions(QStringLiteral("not-the-root-password"));
    EXPECT_EQ(statusOf(port, QStringLiteral("bob"), password), LoginResponseStatus::DirectoryServerMisconfigurationError);
    // With the right bind password back, the stopped slapd is the only cause left for the next
    // failure.
    setOptions(slapd.rootPassword());
    slapd.stop();
    EXPECT_EQ(statusOf(port, QStringLiteral("bob"), password), LoginResponseStatus::DirectoryServerUnavailableError);

    // The process ends first, then its database file is read.
    server_test::stop(server);
    const std::optional<User> stored = server_test::storedUser(server.databaseFilePath(), QStringLiteral("alice"));
    ASSERT_TRUE(stored.has_value());
    // The first login's user id is still the stored one, so the later logins and the password
    // change made no second account.
    EXPECT_EQ(stored->userId(), alice->userId());
    EXPECT_TRUE(stored->properties().isUserFromDirectoryServer());
    EXPECT_EQ(stored->status(), UserStatus::Active);
    EXPECT_FALSE(stored->isAdmin());
    EXPECT_TRUE(User::verifyPassword(QStringLiteral("New-directory-pass-2"), stored->passwordHash()));
    // Both of bob's attempts failed, and a failed login must leave no account behind.
    EXPECT_FALSE(server_test::storedUser(server.databaseFilePath(), QStringLiteral("bob")).has_value());
    // The bind password reached no log line.
    EXPECT_FALSE(server.output().contains(slapd.rootPassword()));
}
