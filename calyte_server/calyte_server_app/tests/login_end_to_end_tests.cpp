#include "CalyteTestClient.h"
#include "NetworkMessageClasses.h"
#include "ServerTestSupport.h"
#include "TestUtil.h"

#include <QCryptographicHash>
#include <QSet>
#include <gtest/gtest.h>

using namespace client_server_protocol;
using server_test::connectTo;
using test_support::CalyteTestClient;
using test_support::ServerProcess;

namespace {

const QString AdminName = QStringLiteral("admin");
const QString AdminPassword = QStringLiteral("Long-pass-phrase-7");
// Slow hashes under the sanitizers.
const int LoginTimeoutMs = 30000;

QSharedPointer<LoginResponse> login(CalyteTestClient* client, const QString& password,
                                    const QString& userName = AdminName)
{
    client->send(
        LoginRequest(Request::nextRequestId(), userName, password, ClientType::LinuxDesktop, QString(), false));
    return client->waitFor<LoginResponse>(LoginTimeoutMs);
}

QByteArray idHash(const QByteArray& userSessionId)
{
    return QCryptographicHash::hash(userSessionId, QCryptographicHash::Sha1).left(16);
}

// The forms in which a secret could reach a log line.
QStringList printedForms(const QByteArray& secret)
{
    return {QString::fromLatin1(secret.toHex()), QString::fromLatin1(secret.toHex()).toUpper(),
            QString::fromLatin1(secret.toBase64()), QString::fromLatin1(secret)};
}

}  // namespace

TEST(LoginEndToEndTest, HandshakeLoginSessionsLogoutAndRestoreOverTls)
{
    ServerProcess server(server_test::serverPath());
    ASSERT_TRUE(server.start(server.defaultArgs()
                             + QStringList{QStringLiteral("--create-admin"), QStringLiteral("--username"), AdminName,
                                           QStringLiteral("--password"), AdminPassword}));
    const quint16 port = server.waitForListeningPort(120000);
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
    EXPECT_EQ(first->waitFor<UserSessionInfosResponse>(200), nullptr);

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
    EXPECT_LT(first->messages().indexOf(right.staticCast<NetworkMessage>()),
              first->messages().indexOf(key.staticCast<NetworkMessage>()));

    const auto second = connectTo(port);
    ASSERT_NE(second->handshake(21), nullptr);
    const auto secondLogin = login(second.get(), AdminPassword);
    ASSERT_NE(secondLogin, nullptr);
    ASSERT_EQ(secondLogin->status().value(), LoginResponseStatus::Success);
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
    EXPECT_EQ(hashes, QSet<QByteArray>({idHash(right->userSessionId()), idHash(secondLogin->userSessionId())}));

    // The second logs out: answered, then closed by the server.
    second->send(LogoutRequest(Request::nextRequestId()));
    EXPECT_NE(second->waitFor<LogoutResponse>(), nullptr);
    EXPECT_TRUE(second->waitForDisconnected());

    const auto third = connectTo(port);
    ASSERT_NE(third->handshake(21), nullptr);
    third->send(InitConnectionRequest(Request::nextRequestId(), secondLogin->userSessionId()));
    const auto ended = third->waitFor<InitConnectionResponse>();
    ASSERT_NE(ended, nullptr);
    EXPECT_EQ(ended->status(), InitConnectionResponse::UserSessionNotFound);
    third->send(InitConnectionRequest(Request::nextRequestId(), right->userSessionId()));
    const auto restored = third->waitFor<InitConnectionResponse>();
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->status(), InitConnectionResponse::Success);
    third->send(UserSessionInfosRequest(Request::nextRequestId(), right->userId()));
    const auto afterLogout = third->waitFor<UserSessionInfosResponse>();
    ASSERT_NE(afterLogout, nullptr);
    ASSERT_EQ(afterLogout->userSessionInfos().size(), 1);
    EXPECT_EQ(afterLogout->userSessionInfos().first().userSessionIdHash(), idHash(right->userSessionId()));

    server_test::stop(server);
    const QString log = server.output();
    EXPECT_FALSE(log.contains(AdminPassword));
    EXPECT_FALSE(log.contains(QStringLiteral("not-the-password")));
    QList<QByteArray> secrets = {right->userSessionId(), secondLogin->userSessionId(), key->udpCryptKey()};
    if (secondKey != nullptr)
        secrets.append(secondKey->udpCryptKey());
    for (const QByteArray& secret : secrets) {
        for (const QString& form : printedForms(secret))
            EXPECT_FALSE(log.contains(form)) << form.toStdString();
    }
}
