#include "MessageRoundTrip.h"

using namespace client_server_protocol;
using message_test::Body;
using message_test::wrongArgs;

namespace {

const QString kAdminPassword = QStringLiteral("dir-admin-secret");
const QString kSmtpPassword = QStringLiteral("smtp-secret");
const QString kPrivateKey = QStringLiteral("-----BEGIN PRIVATE KEY-----abc");
const QString kApiKey = QStringLiteral("firebase-api-key");

DirectoryServerOptions directoryOptions()
{
    return DirectoryServerOptions(true, HostPort(QStringLiteral("ldap.local"), 636), true,
                                  QStringLiteral("cn=admin"), kAdminPassword, QStringLiteral("ou=people"),
                                  QStringLiteral("uid"), true, 60000, DirectoryFieldMapping::defaultValue());
}

SmtpServerOptions smtpOptions()
{
    return SmtpServerOptions(QStringLiteral("smtp.local"), 587, QStringLiteral("mailer"), kSmtpPassword,
                             QStringLiteral("noreply@local"), QStringLiteral("Server"), false, false);
}

ServerPushNotificationOptions pushOptions()
{
    return ServerPushNotificationOptions(
        true, false, true, false,
        CustomPushOptionsForAndroid(QStringLiteral("project"), QStringLiteral("app"), kApiKey, QStringLiteral("key-id"),
                                    kPrivateKey, QStringLiteral("sa@project"), QStringLiteral("https://token")),
        CustomPushOptionsForIOS());
}

UserSelfRegistrationOptions selfRegistrationOptions()
{
    return UserSelfRegistrationOptions::fromByteArray(ArgList(Body().boolean(true).boolean(false)).data());
}

WebClientOptions webClientOptions()
{
    return WebClientOptions::fromByteArray(ArgList(Body().boolean(true).boolean(false)).data());
}

const ResponseError kNoError;

}  // namespace

TEST(ServerOptionMessagesTest, SamplesRoundTrip)
{
    message_test::expectRoundTrips(
        DirectoryServerOptionsRequest(1), DirectoryServerOptionsResponse(2, kNoError, directoryOptions()),
        SetDirectoryServerOptionsRequest(3, directoryOptions(), true), SetDirectoryServerOptionsResponse(4, kNoError),
        DirectoryServerOptionsChangedEvent(directoryOptions()), SmtpServerOptionsRequest(5),
        SmtpServerOptionsResponse(6, kNoError, smtpOptions()), SetSmtpServerOptionsRequest(7, smtpOptions()),
        SetSmtpServerOptionsResponse(8, ResponseError(QStringLiteral("x"))), SmtpServerOptionsChangedEvent(smtpOptions()),
        SendTestEmailRequest(9, QStringLiteral("admin@local")), SendTestEmailResponse(10, QStringLiteral("failed")),
        ServerPushNotificationOptionsRequest(11), ServerPushNotificationOptionsResponse(12, kNoError, pushOptions()),
        SetServerPushNotificationOptionsRequest(13, pushOptions()), SetServerPushNotificationOptionsResponse(14, kNoError),
        ServerPushNotificationOptionsChangedEvent(pushOptions()),
        TestPushNotificationRequest(15, TestPushNotificationTarget::AllUsers),
        TestPushNotificationResponse(16, kNoError), UserSelfRegistrationOptionsRequest(17),
        UserSelfRegistrationOptionsResponse(18, kNoError, selfRegistrationOptions()),
        SetUserSelfRegistrationOptionsRequest(19, selfRegistrationOptions()),
        SetUserSelfRegistrationOptionsResponse(20, kNoError),
        UserSelfRegistrationOptionsChangedEvent(selfRegistrationOptions()), WebClientOptionsRequest(21),
        WebClientOptionsResponse(22, kNoError, webClientOptions()), SetWebClientOptionsRequest(23, webClientOptions()),
        SetWebClientOptionsResponse(24, kNoError), WebClientOptionsChangedEvent(webClientOptions()),
        ResetServerIdRequest(25), ResetServerIdResponse(26, kNoError));
}

// Directory and web-client records write their null value as an empty item; the SMTP, push and
// self-registration records write every member of it.
TEST(ServerOptionMessagesTest, NullRecordsOnTheWire)
{
    const auto recordItem = [](const NetworkMessage& message) {
        QByteArray bytes;
        EXPECT_TRUE(message.toArgs().getByteArray(message.isRequest() || message.isResponse() ? 1 : 0, &bytes)
                    || message.toArgs().getByteArray(2, &bytes));
        return bytes;
    };
    EXPECT_EQ(recordItem(DirectoryServerOptionsChangedEvent(DirectoryServerOptions())), QByteArray());
    EXPECT_EQ(recordItem(SetDirectoryServerOptionsRequest(1, DirectoryServerOptions(), false)), QByteArray());
    EXPECT_EQ(recordItem(WebClientOptionsChangedEvent(WebClientOptions())), QByteArray());
    EXPECT_EQ(recordItem(SetWebClientOptionsRequest(1, WebClientOptions())), QByteArray());

    EXPECT_EQ(recordItem(SmtpServerOptionsChangedEvent(SmtpServerOptions())), SmtpServerOptions().toByteArray());
    EXPECT_FALSE(SmtpServerOptions().toByteArray().isEmpty());
    EXPECT_EQ(recordItem(ServerPushNotificationOptionsChangedEvent(ServerPushNotificationOptions())),
              ServerPushNotificationOptions().toByteArray());
    EXPECT_FALSE(ServerPushNotificationOptions().toByteArray().isEmpty());
    EXPECT_EQ(recordItem(UserSelfRegistrationOptionsChangedEvent(UserSelfRegistrationOptions())),
              ArgList(Body().boolean(false).boolean(false)).data());

    // The null messages carry the same items.
    EXPECT_EQ(DirectoryServerOptionsResponse().toArgs().data(), ArgList(Body().int32(0).bytes({}).bytes({})).data());
    EXPECT_EQ(WebClientOptionsChangedEvent().toArgs().data(), ArgList(Body().bytes({})).data());
    EXPECT_EQ(SmtpServerOptionsResponse().toArgs().data(),
              ArgList(Body().int32(0).bytes({}).bytes(SmtpServerOptions().toByteArray())).data());
}

TEST(ServerOptionMessagesTest, DirectoryAndSmtpBodies)
{
    const QByteArray directory = directoryOptions().toByteArray();
    const QByteArray smtp = smtpOptions().toByteArray();
    const QString directorySize = QString::number(directory.size());
    const QString smtpSize = QString::number(smtp.size());
    message_test::expectBodyCases<SetDirectoryServerOptionsRequest>({
        {"record and flag", Body().int32(3).bytes(directory).boolean(true), false,
         [](const SetDirectoryServerOptionsRequest& m) {
             EXPECT_EQ(m.directoryServerOptions().adminPassword(), kAdminPassword);
             EXPECT_TRUE(m.changeAdminPassword());
         },
         {}},
        {"the flag missing", Body().int32(3).bytes(directory), true,
         [](const SetDirectoryServerOptionsRequest& m) {
             EXPECT_TRUE(m.directoryServerOptions().isNull());
             EXPECT_FALSE(m.changeAdminPassword());
         },
         {wrongArgs(QStringLiteral("ArgList[Int32:3, ByteArray.size()=%1]").arg(directorySize))}},
        {"flag and record swapped: the record still by size", Body().int32(3).boolean(true).bytes(directory), true,
         nullptr, {wrongArgs(QStringLiteral("ArgList[Int32:3, Bool.size()=1, ByteArray.size()=%1]").arg(directorySize))}},
        {"unreadable record: the record's line, a null record", Body().int32(3).bytes("xyz").boolean(false), false,
         [](const SetDirectoryServerOptionsRequest& m) { EXPECT_TRUE(m.directoryServerOptions().isNull()); },
         {QStringLiteral("\"Cannot create ArgList from QByteArray\"")}},
    });
    message_test::expectBodyCases<DirectoryServerOptionsResponse>({
        {"empty record item: null record, silently", Body().int32(2).bytes({}).bytes({}), false,
         [](const DirectoryServerOptionsResponse& m) { EXPECT_TRUE(m.directoryServerOptions().isNull()); }, {}},
        {"a record of the wrong item type", Body().int32(2).bytes({}).string(kAdminPassword), true, nullptr,
         {wrongArgs(QStringLiteral("ArgList[Int32:2, ByteArray.size()=0, String.size()=%1]").arg(kAdminPassword.size()))}},
    });
    message_test::expectBodyCases<SmtpServerOptionsResponse>({
        {"empty record item: null record after the record's line", Body().int32(6).bytes({}).bytes({}), false,
         [](const SmtpServerOptionsResponse& m) { EXPECT_TRUE(m.smtpServerOptions().isNull()); },
         {QStringLiteral("\"Cannot read QString by index 0\"")}},
    });
    message_test::expectBodyCases<SetSmtpServerOptionsRequest>({
        {"no request id: the record by size", Body().bytes(smtp), true, nullptr,
         {wrongArgs(QStringLiteral("ArgList[ByteArray.size()=%1]").arg(smtpSize))}},
        {"a record of the wrong item type", Body().int32(7).string(kSmtpPassword), true, nullptr,
         {wrongArgs(QStringLiteral("ArgList[Int32:7, String.size()=%1]").arg(kSmtpPassword.size()))}},
    });
    message_test::expectBodyCases<SmtpServerOptionsChangedEvent>({
        {"record", Body().bytes(smtp), false,
         [](const SmtpServerOptionsChangedEvent& m) { EXPECT_EQ(m.smtpServerOptions().password(), kSmtpPassword); },
         {}},
        {"no record", ArgList(), true, nullptr, {wrongArgs(QStringLiteral("ArgList[]"))}},
    });
    message_test::expectBodyCases<SendTestEmailRequest>({
        {"an item after the address is ignored", Body().int32(9).string(QStringLiteral("a@b")).int64(1), false,
         [](const SendTestEmailRequest& m) { EXPECT_EQ(m.recipientEmailAddress(), QStringLiteral("a@b")); }, {}},
        {"no address", Body().int32(9), true,
         [](const SendTestEmailRequest& m) { EXPECT_TRUE(m.recipientEmailAddress().isEmpty()); },
         {wrongArgs(QStringLiteral("ArgList[Int32:9]"))}},
    });
    message_test::expectBodyCases<SendTestEmailResponse>({
        {"an error item where the text goes", Body().int32(10).bytes({}).string(QStringLiteral("x")), true, nullptr,
         {wrongArgs(QStringLiteral("ArgList[Int32:10, ByteArray(0)[], String[x]]"))}},
    });
    EXPECT_EQ(SendTestEmailResponse(10, QString()).toArgs().data(), ArgList(Body().int32(10).string(QString())).data());
    EXPECT_FALSE(SendTestEmailResponse(10, QStringLiteral("x")).error().hasError());
}

TEST(ServerOptionMessagesTest, PushSelfRegistrationWebClientAndServerIdBodies)
{
    message_test::expectBodyCases<TestPushNotificationRequest>({
        {"target 7 is kept", Body().int32(15).int32(7), false,
         [](const TestPushNotificationRequest& m) {
             EXPECT_EQ(qint32(m.target()), 7);
             EXPECT_EQ(m.toArgs().data(), ArgList(Body().int32(15).int32(7)).data());
             EXPECT_EQ(m.toString(), QStringLiteral("TestPushNotificationRequest[isNull=false, requestId=15, target=Unknown]"));
         },
         {}},
        {"no target", Body().int32(15), true,
         [](const TestPushNotificationRequest& m) { EXPECT_EQ(m.target(), TestPushNotificationTarget::SenderOnly); },
         {wrongArgs(QStringLiteral("ArgList[Int32:15]"))}},
        {"a target of the wrong item type", Body().int32(15).int8(1), true, nullptr,
         {wrongArgs(QStringLiteral("ArgList[Int32:15, Int8:1]"))}},
    });
    message_test::expectBodyCases<WebClientOptionsResponse>({
        {"empty record item: null record, silently", Body().int32(22).bytes({}).bytes({}), false,
         [](const WebClientOptionsResponse& m) {
             EXPECT_TRUE(m.webClientOptions().isNull());
             EXPECT_FALSE(m.webClientOptions().isWebApiEnabled());
         },
         {}},
    });
    message_test::expectBodyCases<WebClientOptionsChangedEvent>({
        {"unreadable record: the record's line, a null record", Body().bytes(ArgList(Body().int8(1)).data()), false,
         [](const WebClientOptionsChangedEvent& m) { EXPECT_TRUE(m.webClientOptions().isNull()); },
         {QStringLiteral("\"Cannot read bool by index 0\"")}},
    });
    message_test::expectBodyCases<ServerPushNotificationOptionsResponse>({
        {"empty record item: null record after the record's line", Body().int32(12).bytes({}).bytes({}), false,
         [](const ServerPushNotificationOptionsResponse& m) { EXPECT_TRUE(m.serverPushNotificationOptions().isNull()); },
         {QStringLiteral("\"Cannot read bool by index 0\"")}},
    });
    message_test::expectBodyCases<SetServerPushNotificationOptionsRequest>({
        {"no request id: the record by size", Body().bytes(pushOptions().toByteArray()), true, nullptr,
         {wrongArgs(QStringLiteral("ArgList[ByteArray.size()=%1]").arg(pushOptions().toByteArray().size()))}},
    });
    message_test::expectBodyCases<UserSelfRegistrationOptionsChangedEvent>({
        {"empty record item: null record after the record's line", Body().bytes({}), false,
         [](const UserSelfRegistrationOptionsChangedEvent& m) { EXPECT_TRUE(m.userSelfRegistrationOptions().isNull()); },
         {QStringLiteral("\"Cannot read bool by index 0\"")}},
    });
    message_test::expectBodyCases<ResetServerIdRequest>({
        {"items after the request id are ignored", Body().int32(25).string(QStringLiteral("x")).int64(2), false,
         [](const ResetServerIdRequest& m) { EXPECT_EQ(m.requestId(), 25); }, {}},
        {"no request id", Body().int64(25), true, nullptr, {wrongArgs(QStringLiteral("ArgList[Int64:25]"))}},
    });
}

// None of these requests is refused with a response of its own.
TEST(ServerOptionMessagesTest, NoErrorResponses)
{
    for (const NetworkMessageType type :
         {NetworkMessageType::DirectoryServerOptionsRequest, NetworkMessageType::SetDirectoryServerOptionsRequest,
          NetworkMessageType::SmtpServerOptionsRequest, NetworkMessageType::SetSmtpServerOptionsRequest,
          NetworkMessageType::SendTestEmailRequest, NetworkMessageType::ServerPushNotificationOptionsRequest,
          NetworkMessageType::SetServerPushNotificationOptionsRequest, NetworkMessageType::TestPushNotificationRequest,
          NetworkMessageType::UserSelfRegistrationOptionsRequest, NetworkMessageType::SetUserSelfRegistrationOptionsRequest,
          NetworkMessageType::WebClientOptionsRequest, NetworkMessageType::SetWebClientOptionsRequest,
          NetworkMessageType::ResetServerIdRequest})
        EXPECT_TRUE(message_test::errorResponseTo(type, 9, ResponseError(QStringLiteral("no"))).isNull()) << type.name().toStdString();
}

TEST(ServerOptionMessagesTest, Texts)
{
    const QString ok = QStringLiteral("m_error=ResponseError[m_errorCode=0, m_errorText=]");
    const QString directory = directoryOptions().toString();
    const QString smtp = smtpOptions().toString();
    const QString push = pushOptions().toString();
    const QString selfRegistration = selfRegistrationOptions().toString();
    const QString web = webClientOptions().toString();
    message_test::expectTexts({
        {DirectoryServerOptionsRequest(1).toString(), "DirectoryServerOptionsRequest[requestId()=1]"},
        {DirectoryServerOptionsRequest().toString(), "DirectoryServerOptionsRequest[Null]"},
        {DirectoryServerOptionsResponse(2, kNoError, directoryOptions()).toString(),
         "DirectoryServerOptionsResponse[m_requestId=2, " + ok + ", m_directoryServerOptions=" + directory + "]"},
        {DirectoryServerOptionsResponse().toString(),
         "DirectoryServerOptionsResponse[Null, m_directoryServerOptions=" + DirectoryServerOptions().toString() + "]"},
        {SetDirectoryServerOptionsRequest(3, directoryOptions(), true).toString(),
         "SetDirectoryServerOptionsRequest[requestId()=3, m_directoryServerOptions=" + directory
             + ", m_changeAdminPassword=true]"},
        {SetDirectoryServerOptionsRequest().toString(),
         "SetDirectoryServerOptionsRequest[requestId()=0, m_directoryServerOptions=" + DirectoryServerOptions().toString()
             + ", m_changeAdminPassword=false]"},
        {SetDirectoryServerOptionsResponse(4, kNoError).toString(), "SetDirectoryServerOptionsResponse[m_requestId=4, " + ok + "]"},
        {DirectoryServerOptionsChangedEvent(directoryOptions()).toString(),
         "DirectoryServerOptionsChangedEvent[m_directoryServerOptions=" + directory + "]"},
        {DirectoryServerOptionsChangedEvent().toString(), "DirectoryServerOptionsChangedEvent[Null]"},
        {SmtpServerOptionsResponse(6, kNoError, smtpOptions()).toString(),
         "SmtpServerOptionsResponse[m_requestId=6, " + ok + ", m_smtpServerOptions=" + smtp + "]"},
        {SetSmtpServerOptionsRequest(7, smtpOptions()).toString(),
         "SetSmtpServerOptionsRequest[requestId()=7, m_smtpServerOptions=" + smtp + "]"},
        {SmtpServerOptionsChangedEvent(smtpOptions()).toString(),
         "SmtpServerOptionsChangedEvent[m_smtpServerOptions=" + smtp + "]"},
        {SendTestEmailRequest(9, QStringLiteral("a@b")).toString(),
         "SendTestEmailRequest[requestId()=9, m_recipientEmailAddress=a@b]"},
        {SendTestEmailRequest().toString(), "SendTestEmailRequest[requestId()=0, m_recipientEmailAddress=]"},
        {SendTestEmailResponse(10, QStringLiteral("Invalid SMTP options")).toString(),
         "SendTestEmailResponse[m_requestId=10, " + ok + ", m_errorText=Invalid SMTP options]"},
        {ServerPushNotificationOptionsResponse(12, kNoError, pushOptions()).toString(),
         "ServerPushNotificationOptionsResponse[m_requestId=12, " + ok + ", m_serverPushNotificationOptions=" + push + "]"},
        {SetServerPushNotificationOptionsRequest(13, pushOptions()).toString(),
         "SetServerPushNotificationOptionsRequest[requestId()=13, m_serverPushNotificationOptions=" + push + "]"},
        {ServerPushNotificationOptionsChangedEvent().toString(), "ServerPushNotificationOptionsChangedEvent[Null]"},
        {TestPushNotificationRequest(15, TestPushNotificationTarget::SenderOnly).toString(),
         "TestPushNotificationRequest[isNull=false, requestId=15, target=SenderOnly]"},
        {TestPushNotificationRequest(15, TestPushNotificationTarget::AllUsers).toString(),
         "TestPushNotificationRequest[isNull=false, requestId=15, target=AllUsers]"},
        {TestPushNotificationRequest().toString(), "TestPushNotificationRequest[isNull=true, requestId=0, target=SenderOnly]"},
        {TestPushNotificationResponse(16, kNoError).toString(), "TestPushNotificationResponse[m_requestId=16, " + ok + "]"},
        {UserSelfRegistrationOptionsResponse(18, kNoError, selfRegistrationOptions()).toString(),
         "UserSelfRegistrationOptionsResponse[m_requestId=18, " + ok + ", m_userSelfRegistrationOptions=" + selfRegistration + "]"},
        {SetUserSelfRegistrationOptionsRequest(19, selfRegistrationOptions()).toString(),
         "SetUserSelfRegistrationOptionsRequest[requestId()=19, m_userSelfRegistrationOptions=" + selfRegistration + "]"},
        {UserSelfRegistrationOptionsChangedEvent(selfRegistrationOptions()).toString(),
         "UserSelfRegistrationOptionsChangedEvent[m_userSelfRegistrationOptions=" + selfRegistration + "]"},
        {WebClientOptionsRequest(21).toString(), "WebClientOptionsRequest[requestId()=21]"},
        {WebClientOptionsRequest().toString(), "WebClientOptionsRequest[Null]"},
        {WebClientOptionsResponse(22, kNoError, webClientOptions()).toString(),
         "WebClientOptionsResponse[m_requestId=22, " + ok + ", webClientOptions()=" + web + "]"},
        {SetWebClientOptionsRequest(23, webClientOptions()).toString(),
         "SetWebClientOptionsRequest[requestId()=23, webClientOptions()=" + web + "]"},
        {WebClientOptionsChangedEvent(webClientOptions()).toString(), "WebClientOptionsChangedEvent[webClientOptions()=" + web + "]"},
        {WebClientOptionsChangedEvent().toString(),
         "WebClientOptionsChangedEvent[webClientOptions()=" + WebClientOptions().toString() + "]"},
        {ResetServerIdRequest(25).toString(), "ResetServerIdRequest[requestId()=25]"},
        {ResetServerIdRequest().toString(), "ResetServerIdRequest[requestId()=0]"},
        {ResetServerIdResponse().toString(), "ResetServerIdResponse[Null]"},
    });
    for (const QString& text : {SetDirectoryServerOptionsRequest(3, directoryOptions(), true).toString(),
                                DirectoryServerOptionsChangedEvent(directoryOptions()).toString(),
                                SmtpServerOptionsResponse(6, kNoError, smtpOptions()).toString(),
                                SetSmtpServerOptionsRequest(7, smtpOptions()).toString(),
                                ServerPushNotificationOptionsResponse(12, kNoError, pushOptions()).toString(),
                                ServerPushNotificationOptionsChangedEvent(pushOptions()).toString()}) {
        for (const QString& secret : {kAdminPassword, kSmtpPassword, kPrivateKey, kApiKey})
            EXPECT_FALSE(text.contains(secret)) << text.toStdString();
    }
}
