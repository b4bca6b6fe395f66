/*
 * Runs a started processor server against a local SMTP server in three transport setups and
 * compares what the clients are told with what the mail server received. In each round the
 * administrator's connection stores the SMTP options and asks for a test mail, then a visitor
 * without a user id asks for a verification code. That order matters, because the delivered mails
 * are read by position. A log capture spans all rounds and is searched at the end for the password
 * in several forms.
 */
#include "ProcessorServerFixture.h"

#include "EmailKitUtils.h"
#include "LogCapture.h"
#include "NetworkMessageClasses.h"
#include "ServerOptionsTestValues.h"
#include "SmtpTestServer.h"
#include "TestCertificates.h"
#include "TestUtil.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace client_server_protocol;
using settings_test::registrationOptions;
using test_support::CalyteTestClient;
using test_support::LogCapture;
using test_support::TestCertificates;

namespace {

// The real client against a local server, under the sanitizers.
const int MailTimeoutMs = 30000;

// The composer writes every subject as one encoded word.
QByteArray subjectLine(const QString& subject)
{
    // An encoded word is pure ASCII, so the conversion to Latin-1 loses no character of the
    // subject, whatever script it was written in.
    return "Subject: " + email_kit_impl::Utils::toBase64EscapedString(subject).toLatin1();
}

class SmtpEndToEndTest : public ProcessorServerFixture
{
protected:
    void SetUp() override
    {
        ProcessorServerFixture::SetUp();
        TestCertificates::install();
    }

    static SmtpServerOptions optionsFor(const SmtpTestServer& server, bool useSmtps, bool isUnencryptedAllowed)
    {
        // The port is read from the server object, so the test calls this only after
        // server.start() has succeeded.
        return SmtpServerOptions(QStringLiteral("localhost"), server.port(), SmtpTestServer::userName(),
                                 SmtpTestServer::password(), QStringLiteral("server@calyte.test"),
                                 QStringLiteral("Calyte"), useSmtps, isUnencryptedAllowed);
    }

    template <typename T>
    static QSharedPointer<T> ask(CalyteTestClient* client, const NetworkMessage& message, int timeoutMs = 15000)
    {
        // Only the type of the answer is awaited, not its request id, so requests with the same
        // answer type should not overlap on one connection. Callers take a null pointer to mean
        // that no answer came in time.
        client->send(message);
        return client->waitFor<T>(timeoutMs);
    }

    // Through the administrator's request; read back without the password.
    void storeSmtpOptions(CalyteTestClient* admin, const SmtpServerOptions& options)
    {
        // A failing ASSERT leaves only this helper, not the test that called it. The test would
        // then go on with the options of the round before.
        ASSERT_NE(ask<SetSmtpServerOptionsResponse>(admin, SetSmtpServerOptionsRequest(Request::nextRequestId(), options)),
                  nullptr);
        const auto shown = ask<SmtpServerOptionsResponse>(admin, SmtpServerOptionsRequest(Request::nextRequestId()));
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(shown->smtpServerOptions().password().isEmpty());
        EXPECT_EQ(shown->smtpServerOptions().smtpServerPort(), options.smtpServerPort());
    }

    static QString testMail(CalyteTestClient* admin)
    {
        const auto response = ask<SendTestEmailResponse>(
            admin, SendTestEmailRequest(Request::nextRequestId(), QStringLiteral("ops@calyte.test")), MailTimeoutMs);
        EXPECT_NE(response, nullptr);
        // An empty text means that the mail was sent, so a missing answer needs a text of its own.
        // Otherwise a timeout would look like success to the caller's comparison.
        return response == nullptr ? QStringLiteral("(no answer)") : response->errorText();
    }

    static QSharedPointer<SendEmailAddressVerificationCodeResponse> codeMail(CalyteTestClient* client,
                                                                           const QString& userName)
    {
        return ask<SendEmailAddressVerificationCodeResponse>(
            client,
            SendEmailAddressVerificationCodeRequest(Request::nextRequestId(), userName,
                                                    userName + QStringLiteral("@calyte.test")),
            MailTimeoutMs);
    }
};

TEST_F(SmtpEndToEndTest, TestMailsAndCodesReachARealServerOverStartTlsAndSmtpsButNeverInClear)
{
    // Created before startServer(), so that lines logged during the start are searched for the
    // password too.
    LogCapture log;
    startServer();
    const Client admin = connectClient(1);
    const Client visitor = connectClient();
    ASSERT_NE(ask<SetUserSelfRegistrationOptionsResponse>(
                  admin.client,
                  SetUserSelfRegistrationOptionsRequest(Request::nextRequestId(), registrationOptions(true, true))),
              nullptr);

    struct Case
    {
        QString what;
        SmtpTestServer::Mode mode;
        bool useSmtps;
        bool isUnencryptedAllowed;
        bool isDelivered;
    };
    const QList<Case> cases = {
        {"STARTTLS", SmtpTestServer::Mode::StartTls, false, false, true},
        {"SMTPS", SmtpTestServer::Mode::Smtps, true, false, true},
        // The switch has no effect: STARTTLS is still required, and this server does not offer it.
        {"unencrypted allowed, no STARTTLS offered", SmtpTestServer::Mode::Plain, false, true, false},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what.toStdString());
        SmtpTestServer::Options serverOptions;
        serverOptions.mode = c.mode;
        // A new server lives for one round only, and its port can differ from the last one. The
        // options are therefore stored again in every round.
        SmtpTestServer server(serverOptions);
        QString error;
        ASSERT_TRUE(server.start(&error)) << error.toStdString();
        storeSmtpOptions(admin.client, optionsFor(server, c.useSmtps, c.isUnencryptedAllowed));

        // Each round uses a fresh name, visitor1 to visitor3, so a code left from an earlier round
        // cannot satisfy the check of a later one.
        const QString userName = QStringLiteral("visitor%1").arg(++round);
        const QString testMailAnswer = testMail(admin.client);
        const auto code = codeMail(visitor.client, userName);
        ASSERT_NE(code, nullptr);
        if (!c.isDelivered) {
            EXPECT_EQ(testMailAnswer, QStringLiteral("Connection to SMTP server failed"));
            EXPECT_EQ(code->sendEmailAddressVerificationCodeError(),
                      SendEmailAddressVerificationCodeError::EmailSendingError);
            EXPECT_EQ(code->errorString(), QStringLiteral("SmtpClient::ErrorCode: 1"));
            // The client has to give up before it authenticates. An AUTH command here would mean
            // that the credentials had crossed an unencrypted connection.
            EXPECT_FALSE(server.commandNames().contains(QStringLiteral("AUTH")));
            EXPECT_TRUE(server.deliveredContents().isEmpty());
            continue;
        }
        EXPECT_EQ(testMailAnswer, QString());
        EXPECT_EQ(code->sendEmailAddressVerificationCodeError(), SendEmailAddressVerificationCodeError::NoError);
        EXPECT_TRUE(code->errorString().isEmpty());
        if (c.mode == SmtpTestServer::Mode::StartTls) {
            const QStringList commands = server.commandNames();
            // indexOf() gives -1 for a missing command, and even an AUTH at index 0 is greater
            // than that. Without this assertion the order check below would pass with no STARTTLS
            // at all.
            ASSERT_TRUE(commands.contains(QStringLiteral("STARTTLS")));
            EXPECT_GT(commands.indexOf(QStringLiteral("AUTH")), commands.indexOf(QStringLiteral("STARTTLS")));
        }

        const QList<QByteArray> delivered = server.deliveredContents();
        ASSERT_EQ(delivered.size(), 2);
        EXPECT_TRUE(delivered.at(0).contains(subjectLine(QStringLiteral("Test Email from Calyte server"))));
        EXPECT_TRUE(delivered.at(1).contains(subjectLine(QStringLiteral("Email Address Verification Code"))));
        // The code is 16 upper-case hexadecimal digits. It is taken from the mail itself and sent
        // back with the same name and address it was requested for.
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("Your verification code is: ([0-9A-F]{16})"))
                .match(QString::fromUtf8(delivered.at(1)));
        ASSERT_TRUE(match.hasMatch()) << delivered.at(1).toStdString();
        const auto check = ask<CheckEmailAddressVerificationCodeResponse>(
            visitor.client, CheckEmailAddressVerificationCodeRequest(Request::nextRequestId(), userName,
                                                                     userName + QStringLiteral("@calyte.test"),
                                                                     match.captured(1)));
        ASSERT_NE(check, nullptr);
        EXPECT_TRUE(check->isVerificationCodeValid());
    }

    const QByteArray user = SmtpTestServer::userName().toUtf8();
    const QByteArray password = SmtpTestServer::password().toUtf8();
    // The token of SASL PLAIN is NUL, user, NUL, password, encoded as Base64. The NUL bytes are
    // built one by one because a C string would end at the first of them. The loop also looks for
    // the bare password and for its own Base64 form, as AUTH LOGIN sends it.
    const QByteArray plain = QByteArray(1, '\0') + user + QByteArray(1, '\0') + password;
    for (const QString& secret : {SmtpTestServer::password(), QString::fromLatin1(plain.toBase64()),
                                  QString::fromLatin1(password.toBase64())})
        EXPECT_FALSE(log.contains(secret)) << secret.toStdString();
}

}  // namespace
