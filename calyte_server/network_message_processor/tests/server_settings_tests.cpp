/*
 * Checks the server settings that administrators change over the protocol: storing them, reading
 * them back with their secrets blank, and announcing changes to other administrator sessions.
 * Further tests cover the refusal of users without admin rights, the test push, the test mail and
 * the reset of the server id. Requests go out through the fixture's clients, and the results are
 * compared both with the answers and with the state of the property engine. Recorders stand in for
 * push and SMTP delivery and are created before the server starts.
 */
#include "ProcessorServerFixture.h"

#include "LogCapture.h"
#include "NetworkMessageClasses.h"
#include "RecordingPushNotificationSender.h"
#include "ServerOptionsTestValues.h"
#include "ServerPropertyEngine.h"
#include "SmtpClientRecorder.h"
#include "TestUtil.h"
#include "UserSession.h"
#include "UserSessionPool.h"

#include <QPointer>
#include <functional>
#include <gtest/gtest.h>

using namespace client_server_protocol;
using test_support::CalyteTestClient;
using test_support::LogCapture;
using test_support::RecordingPushNotificationSender;
using test_support::SmtpClientRecorder;
using test_support::waitFor;
using settings_test::registrationOptions;
using settings_test::webClientOptions;

namespace {

// Compared word for word with each refusal, so a change of the server's text has to be made here
// too.
const QString AdminRightsRequired = QStringLiteral("Permission denied: Admin rights required.");

// Only the password varies between calls. Two such records therefore differ in nothing else, and
// the same function called with an empty password yields the record that clients are expected to
// see.
DirectoryServerOptions directoryOptions(const QString& adminPassword)
{
    return DirectoryServerOptions(true, HostPort(QStringLiteral("ldap.example.com"), 389), false,
                                  QStringLiteral("cn=admin,dc=example,dc=com"), adminPassword,
                                  QStringLiteral("ou=people,dc=example,dc=com"), QStringLiteral("uid"), true, 600000,
                                  DirectoryFieldMapping::defaultValue());
}

// Only the private key varies, for the same reason as the password above. The iOS options stay at
// their defaults.
ServerPushNotificationOptions pushOptions(const QString& privateKey)
{
    return ServerPushNotificationOptions(
        true, false, true, false,
        CustomPushOptionsForAndroid(QStringLiteral("project"), QStringLiteral("app"), QStringLiteral("api-key"),
                                    QStringLiteral("key-id"), privateKey, QStringLiteral("pusher@example.com"),
                                    QStringLiteral("https://oauth.example.com/token")),
        CustomPushOptionsForIOS());
}

// The defaults give options that can be sent with. An empty sender address makes them invalid, and
// the two switches select the kind of connection to the SMTP server.
SmtpServerOptions smtpOptions(const QString& password, const QString& senderEmail = QStringLiteral("noreply@example.com"),
                              bool useSmtps = false, bool isUnencryptedAllowed = false)
{
    return SmtpServerOptions(QStringLiteral("mail.example.com"), 2525, QStringLiteral("mailer"), password, senderEmail,
                             QStringLiteral("Calyte at Example"), useSmtps, isUnencryptedAllowed);
}

// Includes the event for self-registration although no case below expects it. Because it is in the
// list, such an event would be noticed when those options are stored.
const QList<NetworkMessageType::Value> changedEventTypes = {
    NetworkMessageType::DirectoryServerOptionsChangedEvent,
    NetworkMessageType::ServerPushNotificationOptionsChangedEvent,
    NetworkMessageType::SmtpServerOptionsChangedEvent,
    NetworkMessageType::UserSelfRegistrationOptionsChangedEvent,
    NetworkMessageType::WebClientOptionsChangedEvent,
};

// Adds a way to read the change events of a client step by step.
class ServerSettingsTest : public ProcessorServerFixture
{
protected:
    // The changed-settings events the client received since the last call: a ping answered marks
    // the end of what the server had sent to it.
    QList<QSharedPointer<NetworkMessage>> newChangedEvents(CalyteTestClient* client)
    {
        client->send(TcpPingRequest(Request::nextRequestId(), 1000, 0));
        EXPECT_NE(client->waitFor<TcpPingResponse>(), nullptr);
        QList<QSharedPointer<NetworkMessage>> events;
        // A client asked about for the first time starts at 0. Being a reference into the hash,
        // the loop's progress is kept for the next call.
        qsizetype& seen = m_seen[client];
        // Counts messages of any type, not just events. With 4 seen and an event and a ping
        // response added, the loop reads indexes 4 and 5, returns one event and leaves the count
        // at 6.
        for (; seen < client->messages().size(); ++seen) {
            const QSharedPointer<NetworkMessage>& message = client->messages().at(seen);
            if (changedEventTypes.contains(message->type().value()))
                events.append(message);
        }
        return events;
    }

    // T is the type of answer to wait for. The result is null when none arrives, which callers
    // have to check before using it.
    template <typename T>
    static QSharedPointer<T> ask(CalyteTestClient* client, const NetworkMessage& message)
    {
        client->send(message);
        return client->waitFor<T>();
    }

    // How many messages of each client newChangedEvents() has already looked at.
    QHash<CalyteTestClient*, qsizetype> m_seen;
};

// Stores each kind of settings several times and checks four things after each step: the stored
// secret, the record an administrator reads, the event for another administrator session, and the
// silence towards a normal user.
TEST_F(ServerSettingsTest, SecretsAreAnsweredBlankKeptWhenSentBlankAndChangesReachAdministratorsOnly)
{
    // The push options hold no usable key.
    test_support::RecordingPushNotificationSenderScope pushScope;
    startServer();
    const Client admin = connectClient(1);
    // A second session of the same account. It makes no changes itself, so what it receives are
    // announcements.
    const Client adminElsewhere = connectClient(1, ClientType::Android);
    const Client member = connectClient(3);
    ServerPropertyEngine* properties = engine()->serverPropertyEngine();

    // One step of the sequence: a change to make and the state expected after it.
    struct Case
    {
        QString what;
        std::function<void(CalyteTestClient*)> store;
        // The stored secret (or, for the settings without one, the record's bytes) afterwards.
        QString storedSecret;
        // Reads from the engine, because over the protocol the secret always comes back blank.
        std::function<QString()> readStoredSecret;
        // The record as an administrator reads it, against the one expected.
        std::function<QByteArray(CalyteTestClient*)> readBack;
        QByteArray expectedReadBack;
        // The changed-settings event, with the secret blank, or none.
        std::optional<NetworkMessageType::Value> event;
        // Stays empty for steps without an event, which never get as far as comparing it.
        QByteArray expectedEventRecord;
    };
    // The directory request has a separate switch for changing the password. A blank one can
    // therefore mean either "leave it" or "clear it", depending on the switch.
    const auto storeDirectory = [](const QString& password, bool changePassword) {
        // Captures by value, because the returned function is called long after the parameters of
        // this one are gone.
        return [=](CalyteTestClient* client) {
            EXPECT_NE(ask<SetDirectoryServerOptionsResponse>(
                          client, SetDirectoryServerOptionsRequest(Request::nextRequestId(),
                                                                   directoryOptions(password), changePassword)),
                      nullptr);
        };
    };
    // Without an answer it returns empty bytes, which cannot equal the expected record, so the
    // step fails instead of crashing. The other readers do the same.
    const auto readDirectory = [](CalyteTestClient* client) {
        const auto response =
            ask<DirectoryServerOptionsResponse>(client, DirectoryServerOptionsRequest(Request::nextRequestId()));
        return response == nullptr ? QByteArray() : response->directoryServerOptions().toByteArray();
    };
    const auto storedBindPassword = [properties] { return properties->directoryServerOptions().adminPassword(); };
    // There is no switch here, unlike for the directory: a blank key means that the stored one is
    // kept.
    const auto storePush = [](const QString& key) {
        return [=](CalyteTestClient* client) {
            EXPECT_NE(ask<SetServerPushNotificationOptionsResponse>(
                          client, SetServerPushNotificationOptionsRequest(Request::nextRequestId(), pushOptions(key))),
                      nullptr);
        };
    };
    const auto readPush = [](CalyteTestClient* client) {
        const auto response = ask<ServerPushNotificationOptionsResponse>(
            client, ServerPushNotificationOptionsRequest(Request::nextRequestId()));
        return response == nullptr ? QByteArray() : response->serverPushNotificationOptions().toByteArray();
    };
    const auto storedKey = [properties] {
        return properties->serverPushNotificationOptions().customPushOptionsForAndroid().privateKey();
    };
    // A blank SMTP password keeps the stored one as well, as with the push key.
    const auto storeSmtp = [](const QString& password) {
        return [=](CalyteTestClient* client) {
            EXPECT_NE(ask<SetSmtpServerOptionsResponse>(
                          client, SetSmtpServerOptionsRequest(Request::nextRequestId(), smtpOptions(password))),
                      nullptr);
        };
    };
    const auto readSmtp = [](CalyteTestClient* client) {
        const auto response = ask<SmtpServerOptionsResponse>(client, SmtpServerOptionsRequest(Request::nextRequestId()));
        return response == nullptr ? QByteArray() : response->smtpServerOptions().toByteArray();
    };
    const auto storedSmtpPassword = [properties] { return properties->smtpServerOptions().password(); };
    const auto storeRegistration = [](CalyteTestClient* client) {
        EXPECT_NE(ask<SetUserSelfRegistrationOptionsResponse>(
                      client, SetUserSelfRegistrationOptionsRequest(Request::nextRequestId(),
                                                                    registrationOptions(true, true))),
                  nullptr);
    };
    const auto readRegistration = [](CalyteTestClient* client) {
        const auto response = ask<UserSelfRegistrationOptionsResponse>(
            client, UserSelfRegistrationOptionsRequest(Request::nextRequestId()));
        return response == nullptr ? QByteArray() : response->userSelfRegistrationOptions().toByteArray();
    };
    const auto storeWebClient = [](CalyteTestClient* client) {
        EXPECT_NE(ask<SetWebClientOptionsResponse>(
                      client, SetWebClientOptionsRequest(Request::nextRequestId(), webClientOptions(false, true))),
                  nullptr);
    };
    const auto readWebClient = [](CalyteTestClient* client) {
        const auto response = ask<WebClientOptionsResponse>(client, WebClientOptionsRequest(Request::nextRequestId()));
        return response == nullptr ? QByteArray() : response->webClientOptions().toByteArray();
    };
    const auto storedBytesOf = [](const QByteArray& bytes) { return [=] { return QString::fromLatin1(bytes.toHex()); }; };

    // The blank records serve as the expected answer and also as the expected event. Since they
    // are compared as whole byte arrays, a secret that slipped into either one would show up as a
    // difference.
    const QByteArray blankDirectory = directoryOptions(QString()).toByteArray();
    const QByteArray blankPush = pushOptions(QString()).toByteArray();
    const QByteArray blankSmtp = smtpOptions(QString()).toByteArray();
    const QByteArray registration = registrationOptions(true, true).toByteArray();
    const QByteArray webClient = webClientOptions(false, true).toByteArray();
    // The order matters, since each step starts from what the one before has stored. For the
    // directory, "bind-1" is stored, survives a blank and then "bind-2" because the switch is off,
    // and is cleared by a blank with the switch on. For push, "key-1" survives a blank and is then
    // replaced by "key-2". An event is expected only when the stored record changes, and for
    // self-registration not even then.
    const QList<Case> cases = {
        {"directory, a new bind password", storeDirectory("bind-1", true), "bind-1", storedBindPassword,
         readDirectory, blankDirectory, NetworkMessageType::DirectoryServerOptionsChangedEvent, blankDirectory},
        {"directory, blank and unchanged", storeDirectory(QString(), false), "bind-1", storedBindPassword,
         readDirectory, blankDirectory, std::nullopt, {}},
        {"directory, another one without the switch", storeDirectory("bind-2", false), "bind-1", storedBindPassword,
         readDirectory, blankDirectory, std::nullopt, {}},
        {"directory, blank with the switch clears it", storeDirectory(QString(), true), "", storedBindPassword,
         readDirectory, blankDirectory, NetworkMessageType::DirectoryServerOptionsChangedEvent, blankDirectory},
        {"push, a key", storePush("key-1"), "key-1", storedKey, readPush, blankPush,
         NetworkMessageType::ServerPushNotificationOptionsChangedEvent, blankPush},
        {"push, blank keeps it", storePush(QString()), "key-1", storedKey, readPush, blankPush, std::nullopt, {}},
        {"push, a new key replaces it", storePush("key-2"), "key-2", storedKey, readPush, blankPush,
         NetworkMessageType::ServerPushNotificationOptionsChangedEvent, blankPush},
        {"SMTP, a password", storeSmtp("smtp-1"), "smtp-1", storedSmtpPassword, readSmtp, blankSmtp,
         NetworkMessageType::SmtpServerOptionsChangedEvent, blankSmtp},
        {"SMTP, blank keeps it", storeSmtp(QString()), "smtp-1", storedSmtpPassword, readSmtp, blankSmtp,
         std::nullopt, {}},
        {"self-registration", storeRegistration, QString::fromLatin1(registration.toHex()),
         storedBytesOf(registration), readRegistration, registration, std::nullopt, {}},
        {"web client", storeWebClient, QString::fromLatin1(webClient.toHex()), storedBytesOf(webClient),
         readWebClient, webClient, NetworkMessageType::WebClientOptionsChangedEvent, webClient},
        {"web client, equal", storeWebClient, QString::fromLatin1(webClient.toHex()), storedBytesOf(webClient),
         readWebClient, webClient, std::nullopt, {}},
    };
    // Reads past what arrived while connecting, so that the first step sees only its own events.
    newChangedEvents(adminElsewhere.client);
    newChangedEvents(member.client);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what.toStdString());
        c.store(admin.client);
        // The engine must still hold the real secret while the next line reads a blank one, so
        // blanking may only touch the copy that is sent.
        EXPECT_EQ(c.readStoredSecret(), c.storedSecret);
        EXPECT_EQ(c.readBack(admin.client), c.expectedReadBack);

        const auto events = newChangedEvents(adminElsewhere.client);
        // Checked at each step, including those that do produce an event for the administrator.
        EXPECT_TRUE(newChangedEvents(member.client).isEmpty());
        // Steps that leave the record as it was must stay silent; there is no event to look into.
        if (!c.event) {
            EXPECT_TRUE(events.isEmpty());
            continue;
        }
        ASSERT_EQ(events.size(), 1);
        EXPECT_EQ(events.first()->type().value(), *c.event);
        // Stays empty if the event is of none of the types below, and the comparison at the end
        // then fails.
        QByteArray record;
        if (const auto* e = dynamic_cast<const DirectoryServerOptionsChangedEvent*>(events.first().get()))
            record = e->directoryServerOptions().toByteArray();
        else if (const auto* e = dynamic_cast<const ServerPushNotificationOptionsChangedEvent*>(events.first().get()))
            record = e->serverPushNotificationOptions().toByteArray();
        else if (const auto* e = dynamic_cast<const SmtpServerOptionsChangedEvent*>(events.first().get()))
            record = e->smtpServerOptions().toByteArray();
        else if (const auto* e = dynamic_cast<const WebClientOptionsChangedEvent*>(events.first().get()))
            record = e->webClientOptions().toByteArray();
        EXPECT_EQ(record, c.expectedEventRecord);
    }

    // The next requirements request sees the stored self-registration options.
    member.client->send(UserSelfRegistrationRequirementsRequest(Request::nextRequestId()));
    // This request is open to a user without admin rights, while the one for the full
    // self-registration options is not.
    const auto requirements = member.client->waitFor<UserSelfRegistrationRequirementsResponse>();
    ASSERT_NE(requirements, nullptr);
    EXPECT_TRUE(requirements->isUserSelfRegistrationEnabled());
    EXPECT_TRUE(requirements->isEmailVerificationRequired());
}

// Sends the thirteen requests as a normal user and expects one refusal for each, with nothing
// changed afterwards.
TEST_F(ServerSettingsTest, EveryRequestOfTheSettingsIsForAdministratorsOnly)
{
    startServer();
    const Client member = connectClient(3);
    // The requests that set something carry values differing from the defaults where the state is
    // compared below, so one that was carried out in spite of the refusal would be noticed.
    const QList<QSharedPointer<Request>> requests = {
        QSharedPointer<Request>(new DirectoryServerOptionsRequest(Request::nextRequestId())),
        QSharedPointer<Request>(
            new SetDirectoryServerOptionsRequest(Request::nextRequestId(), directoryOptions("x"), true)),
        QSharedPointer<Request>(new ServerPushNotificationOptionsRequest(Request::nextRequestId())),
        QSharedPointer<Request>(new SetServerPushNotificationOptionsRequest(Request::nextRequestId(), pushOptions("x"))),
        QSharedPointer<Request>(new SmtpServerOptionsRequest(Request::nextRequestId())),
        QSharedPointer<Request>(new SetSmtpServerOptionsRequest(Request::nextRequestId(), smtpOptions("x"))),
        QSharedPointer<Request>(new UserSelfRegistrationOptionsRequest(Request::nextRequestId())),
        QSharedPointer<Request>(
            new SetUserSelfRegistrationOptionsRequest(Request::nextRequestId(), registrationOptions(true, false))),
        QSharedPointer<Request>(new WebClientOptionsRequest(Request::nextRequestId())),
        QSharedPointer<Request>(new SetWebClientOptionsRequest(Request::nextRequestId(), webClientOptions(true, true))),
        QSharedPointer<Request>(
            new TestPushNotificationRequest(Request::nextRequestId(), TestPushNotificationTarget::AllUsers)),
        QSharedPointer<Request>(new SendTestEmailRequest(Request::nextRequestId(), QStringLiteral("a@example.com"))),
        QSharedPointer<Request>(new ResetServerIdRequest(Request::nextRequestId())),
    };
    // Taken beforehand, as the last request in the list would replace the id.
    const QByteArray serverId = engine()->serverPropertyEngine()->serverId();
    const QByteArray storedSmtp = engine()->serverPropertyEngine()->smtpServerOptions().toByteArray();
    for (const auto& request : requests) {
        SCOPED_TRACE(request->type().name().toStdString());
        LogCapture log;
        const auto answers = exchange(member.client, *request);
        // Exactly one answer: a refusal followed by the normal response would fail here.
        ASSERT_EQ(answers.size(), 1);
        const QSharedPointer<NetworkMessage>& answer = answers.first();
        // A refusal comes in one of two forms, a general error event or the error inside the
        // request's own response. The text is the same in both.
        if (answer->type() == NetworkMessageType::ServerErrorEvent)
            EXPECT_EQ(answer.staticCast<ServerErrorEvent>()->explanation(), AdminRightsRequired);
        else
            EXPECT_EQ(answer.staticCast<Response>()->error().errorText(), AdminRightsRequired);
    }
    // An error text alone does not show that the request was not carried out, so the state is
    // compared as well.
    EXPECT_EQ(engine()->serverPropertyEngine()->serverId(), serverId);
    EXPECT_EQ(engine()->serverPropertyEngine()->smtpServerOptions().toByteArray(), storedSmtp);
    // A refusal must not cost the user the connection.
    EXPECT_TRUE(member.client->isConnected());
}

// The push goes out per session and not per user, so a user who is connected twice gets two.
TEST_F(ServerSettingsTest, ATestPushGoesToEverySessionOfTheTarget)
{
    // In place before the server starts; the cast below confirms that the server uses the
    // recording sender.
    test_support::RecordingPushNotificationSenderScope pushScope;
    startServer();
    const Client admin = connectClient(1);
    // The returned clients are not needed, only their sessions: user 1 has two, users 3 and 4 have
    // one each.
    connectClient(1, ClientType::Android);
    connectClient(3, ClientType::iOS);
    connectClient(4);
    auto* pushes = dynamic_cast<RecordingPushNotificationSender*>(m_server->pushNotificationSender());
    ASSERT_NE(pushes, nullptr);

    struct Case
    {
        TestPushNotificationTarget target;
        // One entry per session in ascending order, so a user can occur more than once.
        QList<qint64> userIds;
    };
    // For the sender only, {1, 1} covers both sessions of user 1, including the one that asked.
    // For all users the sessions of 3 and 4 are added, which makes four pushes.
    const QList<Case> cases = {
        {TestPushNotificationTarget::SenderOnly, {1, 1}},
        {TestPushNotificationTarget::AllUsers, {1, 1, 3, 4}},
        // Any other number is every user too.
        {TestPushNotificationTarget(7), {1, 1, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.target));
        // The recorder keeps the pushes of earlier cases, so each case reads from its own start.
        // The second one begins two entries further on than the first.
        const qsizetype before = pushes->handOvers().size();
        const auto response =
            ask<TestPushNotificationResponse>(admin.client, TestPushNotificationRequest(Request::nextRequestId(), c.target));
        ASSERT_NE(response, nullptr);
        EXPECT_TRUE(response->error().errorText().isEmpty());
        QList<qint64> userIds;
        for (qsizetype i = before; i < pushes->handOvers().size(); ++i) {
            EXPECT_EQ(pushes->handOvers().at(i).type, PushPayloadType::Test);
            userIds.append(pushes->handOvers().at(i).userId);
        }
        // The order in which sessions are served is not part of the expectation, so the ids are
        // sorted before comparing.
        std::sort(userIds.begin(), userIds.end());
        EXPECT_EQ(userIds, c.userIds);
    }
}

// The first part covers requests that are refused before any mail is made, the second those whose
// answer depends on the SMTP client.
TEST_F(ServerSettingsTest, TheTestMailAnswersWhatTheClientReports)
{
    SmtpClientRecorder recorder;
    startServer();
    const Client admin = connectClient(1);
    ServerPropertyEngine* properties = engine()->serverPropertyEngine();
    // Returns the error text, which is empty on success. A missing answer therefore needs a text
    // of its own, or it would pass for a success.
    const auto sendTestMail = [&](const QString& recipient) {
        const auto response =
            ask<SendTestEmailResponse>(admin.client, SendTestEmailRequest(Request::nextRequestId(), recipient));
        EXPECT_NE(response, nullptr);
        return response == nullptr ? QStringLiteral("(no answer)") : response->errorText();
    };

    // The default options, options without a sender, and a recipient without a domain reach no client.
    EXPECT_EQ(sendTestMail(QStringLiteral("ops@example.com")), QStringLiteral("Invalid SMTP options"));
    // The same options as in the good case except for the sender, so only the missing sender can
    // cause the refusal.
    properties->setSmtpServerOptions(smtpOptions(QStringLiteral("smtp-1"), QString()));
    EXPECT_EQ(sendTestMail(QStringLiteral("ops@example.com")), QStringLiteral("Invalid SMTP options"));
    properties->setSmtpServerOptions(smtpOptions(QStringLiteral("smtp-1")));
    // The options are valid now, and the answer changes to the one about the recipient.
    EXPECT_EQ(sendTestMail(QStringLiteral("ops")), QStringLiteral("Invalid SMTP Recipient Email address"));
    EXPECT_EQ(sendTestMail(QStringLiteral("ops@example.com\r\nBcc: x@example.com")),
              QStringLiteral("Invalid SMTP Recipient Email address"));
    // None of the four refusals may get as far as creating an SMTP client.
    EXPECT_EQ(recorder.createdClientCount(), 0);

    struct Case
    {
        QString what;
        SmtpServerOptions options;
        // What the recorded client reports for the mail. The refused send has none, because it
        // never gets to a report.
        std::optional<SmtpClientError> outcome;
        // When false, the client turns the mail down at once, and the server has to answer from
        // that alone.
        bool isSendAccepted;
        QString answer;
        // SMTPS is expected only where the options ask for it, and STARTTLS otherwise.
        SmtpClientConfig::ConnectionSecurity security;
    };
    // The answers to a connection error and an authentication error differ, so an administrator
    // can tell a wrong host from a wrong password.
    const QList<Case> cases = {
        {"accepted", smtpOptions("smtp-1"), SmtpClientError::NoError, true, QString(), SmtpClientConfig::StartTls},
        {"connection error", smtpOptions("smtp-1"), SmtpClientError::ConnectionError, true,
         QStringLiteral("Connection to SMTP server failed"), SmtpClientConfig::StartTls},
        {"authentication error", smtpOptions("smtp-1"), SmtpClientError::AuthError, true,
         QStringLiteral("Authentication to SMTP server failed"), SmtpClientConfig::StartTls},
        {"SMTPS", smtpOptions("smtp-1", QStringLiteral("noreply@example.com"), true), SmtpClientError::NoError, true,
         QString(), SmtpClientConfig::Smtps},
        // Never passed on: the password would go in clear to a server offering STARTTLS.
        {"unencrypted allowed", smtpOptions("smtp-1", QStringLiteral("noreply@example.com"), false, true),
         SmtpClientError::NoError, true, QString(), SmtpClientConfig::StartTls},
        {"refused by the client", smtpOptions("smtp-1"), std::nullopt, false, QStringLiteral("SmtpClient::send failed"),
         SmtpClientConfig::StartTls},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what.toStdString());
        properties->setSmtpServerOptions(c.options);
        // Outcome and send result are set anew in each round, because the recorder keeps them from
        // the round before.
        recorder.setAutomaticOutcome(c.outcome);
        recorder.setSendResult(c.isSendAccepted);
        const qsizetype before = recorder.sentMails().size();
        EXPECT_EQ(sendTestMail(QStringLiteral("ops@example.com")), c.answer);
        // The SMTP client has to go after a refused send too, not only after a report.
        EXPECT_TRUE(waitFor([&] { return recorder.clients().isEmpty(); }));
        // A refused mail is not counted as sent.
        ASSERT_EQ(recorder.sentMails().size(), before + (c.isSendAccepted ? 1 : 0));
        // Without a new mail, the last recorded one would belong to the round before.
        if (!c.isSendAccepted)
            continue;
        const SmtpClientRecorder::SentMail& mail = recorder.sentMails().last();
        EXPECT_TRUE(mail.identifier.isEmpty());
        EXPECT_EQ(mail.config.host(), QStringLiteral("mail.example.com"));
        EXPECT_EQ(mail.config.port(), 2525);
        EXPECT_EQ(mail.config.userName(), QStringLiteral("mailer"));
        EXPECT_EQ(mail.config.password(), QStringLiteral("smtp-1"));
        EXPECT_EQ(mail.config.connectionSecurity(), c.security);
        // Checked in each round, but it matters for the one whose options do allow an unencrypted
        // connection.
        EXPECT_FALSE(mail.config.isUnencryptedConnectionAllowed());
        EXPECT_EQ(mail.message.sender().address(), QStringLiteral("noreply@example.com"));
        EXPECT_EQ(mail.message.sender().name(), QStringLiteral("Calyte at Example"));
        ASSERT_EQ(mail.message.recipients().size(), 1);
        EXPECT_EQ(mail.message.recipients().first().address(), QStringLiteral("ops@example.com"));
        // The request names no person, so the address serves as the display name too.
        EXPECT_EQ(mail.message.recipients().first().name(), QStringLiteral("ops@example.com"));
        EXPECT_EQ(mail.message.subject(), QStringLiteral("Test Email from Calyte server"));
        EXPECT_EQ(mail.message.body(),
                  QStringLiteral("If you receive this message, it means that SMTP for Calyte server settings are correct."));
        EXPECT_EQ(mail.message.contentType(), EmailMessage::PlainText);
    }
}

// A reset has to deliver its answer before it closes the connection it came from, and then end the
// sessions of all users, not just those of the requester.
TEST_F(ServerSettingsTest, AResetAnswersTheRequesterThenEndsEverySessionAndTheNextHandshakeShowsTheNewId)
{
    startServer();
    const Client requester = connectClient(1);
    const Client sibling = connectClient(1, ClientType::Android);
    const Client member = connectClient(3);
    const Client anonymous = connectClient();
    // A QPointer turns null when its object is destroyed, so the test can watch the sessions go
    // without touching deleted ones.
    QList<QPointer<UserSession>> sessions;
    for (UserSession* session : m_server->userSessionPool()->allUserSessions())
        sessions.append(session);
    // Four clients but three sessions, because the anonymous connection has none.
    ASSERT_EQ(sessions.size(), 3);
    const QByteArray oldId = engine()->serverPropertyEngine()->serverId();

    requester.client->send(ResetServerIdRequest(Request::nextRequestId()));
    // Waited for before the disconnection is checked, as the answer has to come through first.
    const auto response = requester.client->waitFor<ResetServerIdResponse>();
    ASSERT_NE(response, nullptr);
    EXPECT_TRUE(response->error().errorText().isEmpty());
    // The requester is in the list too: it gets its answer but does not keep its session.
    for (const Client& client : {requester, sibling, member}) {
        EXPECT_TRUE(client.client->waitForDisconnected());
    }
    // A closed connection does not mean that the session object is gone already, so its
    // destruction is waited for separately.
    EXPECT_TRUE(waitFor([&] {
        return std::all_of(sessions.begin(), sessions.end(), [](const QPointer<UserSession>& s) { return s.isNull(); });
    }));
    // A connection without a session stays.
    EXPECT_TRUE(anonymous.client->isConnected());

    const QByteArray newId = engine()->serverPropertyEngine()->serverId();
    EXPECT_EQ(newId.size(), 16);
    // The size alone would also fit an id that was never replaced, hence the comparison with the
    // old one.
    EXPECT_NE(newId, oldId);
    // The id is given out in the handshake, so a new connection is needed to see it.
    CalyteTestClient fresh;
    ASSERT_TRUE(fresh.connectToServer(m_server->currentlyListeningHostPort().port()));
    // The cast keeps a null pointer null, so a handshake without an answer is caught by the
    // assertion that follows.
    const auto handshake = fresh.handshake().staticCast<HandshakeResponse>();
    ASSERT_NE(handshake, nullptr);
    EXPECT_EQ(handshake->serverId(), newId);
}

}  // namespace
