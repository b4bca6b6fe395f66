#include "CalyteTestClient.h"
#include "FileUtil.h"
#include "NetworkMessageClasses.h"
#include "ServerTestSupport.h"
#include "TestCertificates.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <memory>

using namespace client_server_protocol;
using server_test::waitForMatching;
using test_support::CalyteTestClient;
using test_support::ServerProcess;
using test_support::TestCertificates;

namespace {

const QString AdminName = QStringLiteral("admin");
const QString AdminPassword = QStringLiteral("Long-pass-phrase-7");
const QString ColleagueName = QStringLiteral("colleague");
const QString ColleaguePassword = QStringLiteral("Other-pass-phrase-8");
const QString NewPassword = QStringLiteral("Changed-pass-phrase-9");
const QString WrongPassword = QStringLiteral("Wrong-pass-phrase-0");
// Slow hashes under the sanitizers.
const int HashTimeoutMs = 30000;

QJsonObject jsonOf(const QByteArray& body)
{
    return QJsonDocument::fromJson(body).object();
}

int statusOf(const QByteArray& body)
{
    return jsonOf(body).value(QLatin1String("httpStatusCode")).toInt();
}

QString errorTextOf(const QByteArray& body)
{
    return jsonOf(body).value(QLatin1String("errorText")).toString();
}

// The real server with its administrator, driven by curl with session cookies and watched by the
// members' native connections.
class WebApiWriteEndToEndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_port = server_test::startWithTrustedCertificateAndAdmin(m_server, AdminName, AdminPassword);
        ASSERT_NE(m_port, 0) << m_server.output().toStdString();
    }

    QString url(const QString& target) const
    {
        return QStringLiteral("https://127.0.0.1:%1%2").arg(m_port).arg(target);
    }

    QString jar(const QString& userName) const
    {
        return m_server.dir() + QStringLiteral("/") + userName + QStringLiteral(".cookies");
    }

    // Logs in through the Web API into the user's cookie jar; the user id.
    qint64 webLogin(const QString& userName, const QString& password)
    {
        const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("userName"), userName},
                                                          {QStringLiteral("password"), password}})
                                    .toJson(QJsonDocument::Compact);
        const QByteArray answer = server_test::curl({QStringLiteral("-sk"), QStringLiteral("-c"), jar(userName),
                                                     QStringLiteral("--data-binary"), QString::fromUtf8(body),
                                                     url(QStringLiteral("/api/v1/login"))});
        return jsonOf(answer).value(QLatin1String("userId")).toInteger(-1);
    }

    // A JSON request with the user's cookies; the answer's body.
    QByteArray send(const QString& userName, const QString& method, const QString& target, const QByteArray& body)
    {
        return server_test::curl({QStringLiteral("-sk"), QStringLiteral("-b"), jar(userName), QStringLiteral("-X"), method,
                                  QStringLiteral("-H"), QStringLiteral("Content-Type: application/json"),
                                  QStringLiteral("--data-binary"), QString::fromUtf8(body), url(target)});
    }

    // A multipart form of the -F arguments with the user's cookies; the answer's body.
    QByteArray postForm(const QString& userName, const QString& target, const QStringList& fields)
    {
        QStringList arguments = {QStringLiteral("-sk"), QStringLiteral("-b"), jar(userName)};
        for (const QString& field : fields)
            arguments << QStringLiteral("-F") << field;
        return server_test::curl(arguments << url(target));
    }

    QString writeFile(const QString& name, const QByteArray& content) const
    {
        const QString path = m_server.dir() + QStringLiteral("/") + name;
        EXPECT_TRUE(FileUtil::writeAll(path, content));
        return path;
    }

    std::unique_ptr<CalyteTestClient> nativeLogin(const QString& userName, const QString& password)
    {
        auto client = server_test::connectTo(m_port);
        EXPECT_NE(client->handshake(21), nullptr);
        client->send(LoginRequest(Request::nextRequestId(), userName, password, ClientType::LinuxDesktop, QString(), false));
        const auto response = client->waitFor<LoginResponse>(HashTimeoutMs);
        EXPECT_TRUE(response != nullptr && response->status().value() == LoginResponseStatus::Success);
        return client;
    }

    ServerProcess m_server{server_test::serverPath()};
    quint16 m_port = 0;
};

TEST_F(WebApiWriteEndToEndTest, UsersRoomsMessagesUploadsSharesAndPasswordsThroughTheWebApi)
{
    ASSERT_GT(webLogin(AdminName, AdminPassword), 0);

    // A user, then the private room of the administrator and that user.
    const QByteArray created =
        send(AdminName, QStringLiteral("POST"), QStringLiteral("/api/v1/users"),
             "{\"userName\": \"colleague\", \"password\": \"" + ColleaguePassword.toUtf8() + "\"}");
    const QJsonObject createdUser = jsonOf(created).value(QLatin1String("createdUser")).toObject();
    ASSERT_EQ(createdUser.value(QLatin1String("userName")).toString(), ColleagueName) << created.constData();
    const qint64 colleagueId = createdUser.value(QLatin1String("userId")).toInteger(-1);
    ASSERT_GT(colleagueId, 0) << created.constData();
    const QByteArray colleagueIdText = QByteArray::number(colleagueId);
    const QString messagesToColleague = QStringLiteral("/api/v1/users/%1/messages").arg(colleagueId);

    EXPECT_EQ(errorTextOf(send(AdminName, QStringLiteral("POST"), messagesToColleague, "not json")),
              QStringLiteral("Private Room not found"));
    const QByteArray room = send(AdminName, QStringLiteral("POST"), QStringLiteral("/api/v1/rooms"),
                                 "{\"roomType\": 0, \"userId\": " + colleagueIdText + "}");
    const qint64 roomId = jsonOf(room).value(QLatin1String("roomId")).toInteger(-1);
    ASSERT_GT(roomId, 0) << room.constData();

    // Messages reach the member's native connection.
    const auto colleague = nativeLogin(ColleagueName, ColleaguePassword);
    const auto textMessageIn = [&](const QString& text) {
        const auto event = waitForMatching<TextMessageCreatedEvent>(colleague.get(), [&](const TextMessageCreatedEvent& e) {
            return e.textMessage().text() == text;
        });
        EXPECT_NE(event, nullptr) << text.toStdString();
        return event == nullptr ? TextMessage() : event->textMessage();
    };
    EXPECT_EQ(send(AdminName, QStringLiteral("POST"), QStringLiteral("/api/v1/rooms/%1/messages").arg(roomId),
                   "{\"content\": \"to the room\"}"),
              QByteArray("{\n    \"httpStatusCode\": 200\n}\n"));
    EXPECT_EQ(textMessageIn(QStringLiteral("to the room")).roomId(), roomId);
    EXPECT_EQ(statusOf(send(AdminName, QStringLiteral("POST"), messagesToColleague, "{\"content\": \"to you\"}")), 200);
    const TextMessage message = textMessageIn(QStringLiteral("to you"));
    ASSERT_EQ(message.roomId(), roomId);

    // Three files in one form: no checksum, a matching one, a wrong one.
    const QByteArray a = "plain file", b(200000, 'b'), c = "third file";
    const QString sha1b = QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Sha1).toHex());
    const QByteArray attached = postForm(
        AdminName, QStringLiteral("/api/v1/messages/%1/attachments").arg(message.textMessageId()),
        {QStringLiteral("f=@") + writeFile(QStringLiteral("a.txt"), a),
         QStringLiteral("g=@%1;headers=\"Content-SHA1: %2\"").arg(writeFile(QStringLiteral("b.bin"), b), sha1b),
         QStringLiteral("h=@%1;headers=\"Content-SHA1: %2\"")
             .arg(writeFile(QStringLiteral("c.txt"), c), QString(40, QLatin1Char('0')))});
    EXPECT_EQ(statusOf(attached), 200) << attached.constData();
    const struct
    {
        QString fileName;
        AttachmentState state;
        QByteArray checksum;
    } expected[] = {{QStringLiteral("a.txt"), AttachmentState::ReadyForDownloadFromServerToClient,
                     QCryptographicHash::hash(a, QCryptographicHash::Sha1)},
                    {QStringLiteral("b.bin"), AttachmentState::ReadyForDownloadFromServerToClient,
                     QCryptographicHash::hash(b, QCryptographicHash::Sha1)},
                    {QStringLiteral("c.txt"), AttachmentState::ChecksumVerificationOnServerSideMismatch,
                     QByteArray(20, '\0')}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.fileName.toStdString());
        EXPECT_NE(waitForMatching<AttachmentChangedEvent>(colleague.get(),
                                                          [&](const AttachmentChangedEvent& event) {
                                                              const Attachment& x = event.attachment();
                                                              return x.fileName() == e.fileName
                                                                     && x.attachmentState() == e.state
                                                                     && x.fileChecksum() == e.checksum
                                                                     && x.textMessageId() == message.textMessageId();
                                                          }),
                  nullptr);
    }
    EXPECT_EQ(errorTextOf(postForm(AdminName,
                                   QStringLiteral("/api/v1/messages/%1/attachments").arg(message.textMessageId()),
                                   {QStringLiteral("text={};type=application/json")})),
              QStringLiteral("At least one attachment required"));

    // A share into the room, with its text part and a file.
    const QByteArray shared = postForm(
        AdminName, QStringLiteral("/api/v1/share-files?roomId=x&roomId=%1").arg(roomId),
        {QStringLiteral("text={\"content\": \"shared text\"};type=APPLICATION/JSON"),
         QStringLiteral("f=@") + writeFile(QStringLiteral("s.txt"), "shared file")});
    EXPECT_EQ(statusOf(shared), 200) << shared.constData();
    const TextMessage sharedMessage = textMessageIn(QStringLiteral("shared text"));
    EXPECT_EQ(sharedMessage.roomId(), roomId);
    EXPECT_NE(waitForMatching<AttachmentChangedEvent>(colleague.get(),
                                                      [&](const AttachmentChangedEvent& event) {
                                                          return event.attachment().textMessageId()
                                                                     == sharedMessage.textMessageId()
                                                                 && event.attachment().attachmentState()
                                                                        == AttachmentState::ReadyForDownloadFromServerToClient;
                                                      }),
              nullptr);

    // The user's own password: the current one is checked.
    ASSERT_EQ(webLogin(ColleagueName, ColleaguePassword), colleagueId);
    const QString password = QStringLiteral("/api/v1/users/%1/password").arg(colleagueId);
    EXPECT_EQ(errorTextOf(send(ColleagueName, QStringLiteral("PUT"), password,
                               "{\"currentPassword\": \"" + WrongPassword.toUtf8() + "\", \"newPassword\": \""
                                   + NewPassword.toUtf8() + "\"}")),
              QStringLiteral("Request Error: Provided current password and real current password do not match."));
    EXPECT_EQ(statusOf(send(ColleagueName, QStringLiteral("PUT"), password,
                            "{\"currentPassword\": \"" + ColleaguePassword.toUtf8() + "\", \"newPassword\": \""
                                + NewPassword.toUtf8() + "\"}")),
              200);
    EXPECT_EQ(webLogin(ColleagueName, NewPassword), colleagueId);

    server_test::stop(m_server);
    const QString log = m_server.output();
    for (const QString& secret : {AdminPassword, ColleaguePassword, NewPassword, WrongPassword})
        EXPECT_FALSE(log.contains(secret)) << secret.toStdString();
}

}  // namespace
