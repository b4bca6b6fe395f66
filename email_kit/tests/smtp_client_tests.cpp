/*
 * Runs the SMTP client against a test server and checks what each side saw: the results signalled
 * for each mail, the client's log, and the commands and contents the server recorded. Most tests
 * start a server, queue mails and process events until the results arrive, because sending is
 * asynchronous. Others hold a port on which nothing listens, to exercise retries and the backup
 * that one client leaves for the next. The last tests cover input refused by send() and the
 * recorder that replaces the real client for other tests.
 */
#include "EmailKitUtils.h"
#include "LogCapture.h"
#include "MailContentComposer.h"
#include "ReservedPort.h"
#include "SmtpClientImpl.h"
#include "SmtpTestServer.h"
#include "SmtpTestSupport.h"
#include "TestCertificates.h"
#include "TestUtil.h"

#include "SmtpClientRecorder.h"

#include <QFile>
#include <QTimeZone>
#include <gtest/gtest.h>

using email_kit_impl::MailContentComposer;
using email_kit_impl::SmtpClientImpl;
using email_kit_impl::SmtpSocket;
using email_kit_impl::SmtpSocketError;
using test_support::LogCapture;
using test_support::TempDir;
using test_support::TestCertificates;
using test_support::processEventsFor;
using test_support::waitFor;

namespace {

// An upper limit for a whole session, handed to the waits; it has to cover TLS handshakes and
// repeated connection attempts.
constexpr int SessionTimeoutMs = 20000;

class SmtpClientTest : public ::testing::Test
{
protected:
    void SetUp() override { TestCertificates::install(); }

    // Looks for the password as it is and in each form that goes over the wire: the combined AUTH
    // PLAIN response, and the user name and password that AUTH LOGIN sends separately in Base64.
    static void expectNoCredentialsLogged(const LogCapture& log)
    {
        // The PLAIN response separates its fields with zero bytes. They are added as one-byte
        // arrays because a C string literal would end at the first of them.
        const QByteArray plain = QByteArray(1, '\0') + "mailer" + QByteArray(1, '\0') + "S3cret-pass!";
        for (const QString& secret :
             {SmtpTestServer::password(), QString::fromLatin1(plain.toBase64()),
              QString::fromLatin1(QByteArray("S3cret-pass!").toBase64()),
              QString::fromLatin1(QByteArray("mailer").toBase64())})
            EXPECT_FALSE(log.contains(secret)) << secret.toStdString();
    }
};

// One record is written for each accepted connection, so the size of the list tells whether a
// session was reused or opened again.
QList<QJsonObject> connects(const SmtpTestServer& server)
{
    return server.records(QStringLiteral("connect"));
}

// The server's view of DATA: without the terminator, a line's leading period removed.
QByteArray destuffed(const QByteArray& data)
{
    // Takes off the three bytes of the final period line, keeping the line break before it. For
    // example, "..a\r\n.\r\n" becomes "..a\r\n" and then ".a\r\n".
    QByteArray text = data;
    text.chop(3);
    // Splitting at the line feed leaves each carriage return at the end of its line, so joining
    // restores the original breaks.
    QList<QByteArray> lines = text.split('\n');
    for (QByteArray& line : lines) {
        if (line.startsWith('.'))
            line.remove(0, 1);
    }
    return lines.join('\n');
}

}  // namespace

TEST_F(SmtpClientTest, SessionsAgainstARealServer)
{
    // Selects the follow-up checks: only Delivered expects a mail on the server, and only
    // AuthRefused queues a second message.
    enum class Expect { Delivered, NoSessionNoAuth, AuthRefused, HandshakeFailed };
    struct Case
    {
        const char* name;
        SmtpTestServer::Mode mode;
        const char* mechanisms;
        // Null in the cases that are not about certificates; the encrypted ones among them
        // deliver, so the server then presents a chain the client accepts.
        const SslCertificateChain* chain;
        SmtpClientConfig::ConnectionSecurity security;
        bool unencryptedAllowed;
        bool rightPassword;
        Expect expect;
        SmtpClientError error;
        // The commands in the order the server received them, without QUIT.
        QStringList commands;
        const char* logText;
    };
    // A second EHLO follows STARTTLS because what the server announced before encryption no longer
    // counts. SMTPS encrypts from the start, so a rejected certificate there leaves no commands at
    // all, while with STARTTLS the first two have already been sent.
    const QList<Case> cases{
        {"STARTTLS with AUTH PLAIN", SmtpTestServer::Mode::StartTls, "PLAIN,LOGIN", nullptr,
         SmtpClientConfig::StartTls, false, true, Expect::Delivered, SmtpClientError::NoError,
         {"EHLO", "STARTTLS", "EHLO", "AUTH", "MAIL", "RCPT", "DATA"}, "Starting AUTH PLAIN..."},
        {"LOGIN only", SmtpTestServer::Mode::StartTls, "LOGIN", nullptr, SmtpClientConfig::StartTls, false, true,
         Expect::Delivered, SmtpClientError::NoError, {"EHLO", "STARTTLS", "EHLO", "AUTH", "MAIL", "RCPT", "DATA"},
         "Sending AUTH LOGIN PASSWORD credential"},
        {"SMTPS", SmtpTestServer::Mode::Smtps, "PLAIN,LOGIN", nullptr, SmtpClientConfig::Smtps, false, true,
         Expect::Delivered, SmtpClientError::NoError, {"EHLO", "AUTH", "MAIL", "RCPT", "DATA"}, "Starting SMTPS session..."},
        {"unencrypted allowed without STARTTLS", SmtpTestServer::Mode::Plain, "PLAIN,LOGIN", nullptr,
         SmtpClientConfig::StartTls, true, true, Expect::Delivered, SmtpClientError::NoError,
         {"EHLO", "AUTH", "MAIL", "RCPT", "DATA"}, "Starting AUTH PLAIN..."},
        {"STARTTLS required, not offered", SmtpTestServer::Mode::Plain, "PLAIN,LOGIN", nullptr,
         SmtpClientConfig::StartTls, false, true, Expect::NoSessionNoAuth, SmtpClientError::ConnectionError, {"EHLO"},
         "SMTP Server doesn't support STARTTLS, but Client (config) requires encrypted connection"},
        {"wrong password", SmtpTestServer::Mode::StartTls, "PLAIN,LOGIN", nullptr, SmtpClientConfig::StartTls, false,
         false, Expect::AuthRefused, SmtpClientError::AuthError, {"EHLO", "STARTTLS", "EHLO", "AUTH"},
         "SMTP AUTH procedure failed, code: 535"},
        {"untrusted certificate", SmtpTestServer::Mode::StartTls, "PLAIN,LOGIN", &TestCertificates::untrusted(),
         SmtpClientConfig::StartTls, false, true, Expect::HandshakeFailed, SmtpClientError::ConnectionError,
         {"EHLO", "STARTTLS"}, "SSL Handshake failed: "},
        {"other-host certificate", SmtpTestServer::Mode::Smtps, "PLAIN,LOGIN", &TestCertificates::otherHost(),
         SmtpClientConfig::Smtps, false, true, Expect::HandshakeFailed, SmtpClientError::ConnectionError, {},
         "SSL Handshake failed: "},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        SmtpTestServer::Options options;
        options.mode = c.mode;
        options.authMechanisms = QString::fromLatin1(c.mechanisms);
        options.chain = c.chain;
        SmtpTestServer server(options);
        QString error;
        ASSERT_TRUE(server.start(&error)) << error.toStdString();

        RecordedClient recorded(clientConfig(server.port(), c.rightPassword ? SmtpTestServer::password()
                                                                              : QStringLiteral("wrong"),
                                             c.security, c.unencryptedAllowed));
        ASSERT_TRUE(recorded.client->send(testMessage(QStringLiteral("first")), QStringLiteral("a")));
        // The second message shows that refused credentials fail everything in the queue, not just
        // the mail being sent.
        if (c.expect == Expect::AuthRefused) {
            ASSERT_TRUE(recorded.client->send(testMessage(QStringLiteral("second")), QStringLiteral("b")));
        }
        const int expectedResults = c.expect == Expect::AuthRefused ? 2 : 1;
        ASSERT_TRUE(waitFor([&] { return recorded.results.size() == expectedResults; }, SessionTimeoutMs))
            << log.messages().join(QLatin1Char('\n')).toStdString();
        for (const auto& result : recorded.results)
            EXPECT_EQ(result.second, c.error);

        // These errors would come back on every attempt, so the client must give up.
        if (c.expect != Expect::Delivered) {
            // Not retried: the connection stays the only one.
            processEventsFor(3 * int(fastTimings().reconnectionIntervalMs));
            EXPECT_EQ(log.messages(QtInfoMsg).filter(QStringLiteral("Connecting to: ")).size(), 1);
            EXPECT_EQ(recorded.client->smtpSocket()->state(), SmtpSocket::Unconnected);
            EXPECT_FALSE(recorded.client->smtpSocket()->error().isRecoverable());
        }
        // The server's records may arrive later than the client's result. The wait covers that gap
        // and ends at once when no commands are expected.
        EXPECT_TRUE(waitFor([&] { return server.commandNames().size() >= c.commands.size(); }, 2000));
        QStringList commands = server.commandNames();
        // Whether QUIT has been recorded by now depends on timing, so it is left out of the
        // comparison.
        commands.removeAll(QStringLiteral("QUIT"));
        EXPECT_EQ(commands, c.commands);
        EXPECT_TRUE(log.contains(QString::fromLatin1(c.logText)));

        for (const QJsonObject& command : server.records(QStringLiteral("command"))) {
            if (command.value(QStringLiteral("name")).toString() == QStringLiteral("AUTH")) {
                // Credentials may travel unencrypted only in the plain mode, where the
                // configuration either allows it or AUTH is never reached.
                const bool insideTls = c.mode != SmtpTestServer::Mode::Plain;
                EXPECT_EQ(command.value(QStringLiteral("tls")).toBool(), insideTls);
                // PLAIN is preferred when the server offers both mechanisms; LOGIN is used only if
                // it stands alone.
                EXPECT_EQ(command.value(QStringLiteral("arg")).toString(),
                          QString::fromLatin1(c.mechanisms).contains(QStringLiteral("PLAIN")) ? QStringLiteral("PLAIN")
                                                                                          : QStringLiteral("LOGIN"));
            }
        }
        if (c.expect == Expect::Delivered) {
            EXPECT_EQ(server.deliveredContents().size(), 1);
        }
        expectNoCredentialsLogged(log);
    }
}

TEST_F(SmtpClientTest, RefusedPortIsRetriedUntilTheServerListens)
{
    LogCapture log;
    // Refused until the server below takes the port over.
    const test_support::ReservedPort reserved;
    const quint16 port = reserved.port();
    ASSERT_NE(port, 0);
    RecordedClient recorded(clientConfig(port, SmtpTestServer::password()));
    ASSERT_TRUE(recorded.client->send(testMessage(QStringLiteral("late")), QStringLiteral("late")));
    // Three connection lines mean at least two retries after the first refusal.
    ASSERT_TRUE(waitFor([&] { return log.messages(QtInfoMsg).filter(QStringLiteral("Connecting to: ")).size() >= 3; },
                        SessionTimeoutMs));
    // A refused connection is temporary, so the message stays queued and no result is signalled
    // yet.
    EXPECT_TRUE(recorded.results.isEmpty());
    EXPECT_TRUE(log.contains(QtWarningMsg, QStringLiteral("ConnectionRefusedError")))
        << log.messages().join(QLatin1Char('\n')).toStdString();

    SmtpTestServer::Options options;
    options.port = port;
    SmtpTestServer server(options);
    QString error;
    ASSERT_TRUE(server.start(&error)) << error.toStdString();
    ASSERT_TRUE(waitFor([&] { return !recorded.results.isEmpty(); }, SessionTimeoutMs));
    // The message queued before the server existed is delivered once, under its original tag, with
    // no second call to send().
    EXPECT_EQ(recorded.results, (QList<QPair<QString, SmtpClientError>>{{QStringLiteral("late"), SmtpClientError::NoError}}));
    EXPECT_EQ(server.deliveredContents().size(), 1);
}

TEST_F(SmtpClientTest, SenderAnnouncesRecipientsInOrderAndDeliversTheComposedText)
{
    SmtpTestServer server({});
    QString error;
    ASSERT_TRUE(server.start(&error)) << error.toStdString();
    RecordedClient recorded(clientConfig(server.port(), SmtpTestServer::password()));

    const QList<EmailAddress> recipients{EmailAddress(QStringLiteral("one@calyte.test"), QStringLiteral("One")),
                                         EmailAddress(QStringLiteral("two@calyte.test"), QString()),
                                         EmailAddress(QStringLiteral("three@calyte.test"), QStringLiteral("Drei"))};
    // The body has a leading period, a lone period and a doubled one, and ends without a line
    // break, so every dot-stuffing case crosses the wire.
    EmailMessage message = testMessage(QStringLiteral("Stuffing"), recipients,
                                       QStringLiteral(".leading\r\n.\r\n..two\r\nlast line"));
    // The attachment also makes the mail multipart, which is what gives the content a boundary to
    // read out below.
    message.addAttachment(EmailAttachment("attached\r\n.\r\n", QStringLiteral("a.txt"), QStringLiteral("text/plain")));
    ASSERT_TRUE(recorded.client->send(message, QStringLiteral("m")));
    ASSERT_TRUE(waitFor([&] { return !recorded.results.isEmpty(); }, SessionTimeoutMs));
    EXPECT_EQ(recorded.results.first().second, SmtpClientError::NoError);

    QStringList rcpts;
    for (const QJsonObject& command : server.records(QStringLiteral("command"))) {
        if (command.value(QStringLiteral("name")).toString() == QStringLiteral("RCPT"))
            rcpts.append(command.value(QStringLiteral("arg")).toString());
    }
    // Only the bare address is announced, in the order of the recipient list; display names appear
    // in the headers alone.
    EXPECT_EQ(rcpts, (QStringList{QStringLiteral("TO: <one@calyte.test>"), QStringLiteral("TO: <two@calyte.test>"),
                                  QStringLiteral("TO: <three@calyte.test>")}));

    const QList<QByteArray> delivered = server.deliveredContents();
    ASSERT_EQ(delivered.size(), 1);
    const QByteArray& content = delivered.first();
    // Recompose with the delivered date and boundary: the server holds the composed text, de-stuffed.
    const int dateStart = content.indexOf("Date: ");
    const QByteArray dateLine = content.mid(dateStart, content.indexOf("\r\n", dateStart) - dateStart);
    // The offset 9 is the length of "boundary=", and the value itself is 32 characters long. The
    // sending code picks it at random, so it has to be taken from the delivered mail.
    const int boundaryStart = content.indexOf("boundary=") + 9;
    const QString boundary = QString::fromLatin1(content.mid(boundaryStart, 32));
    // The moment of sending is unknown here, so the mail is composed with a constant date and that
    // header line is then replaced by the delivered one.
    const QDateTime fixed(QDate(2024, 3, 5), QTime(9, 7, 3), QTimeZone::utc());
    QByteArray expected = destuffed(MailContentComposer::compose(message, fixed, boundary));
    expected.replace("Date: Tue, 5 Mar 2024 09:07:03 +0000", dateLine);
    EXPECT_EQ(content, expected);
    // Spells out the body as a literal, so this check does not depend on destuffed() or the
    // composer.
    EXPECT_TRUE(content.contains("\r\n\r\n.leading\r\n.\r\n..two\r\nlast line\r\n"));
}

TEST_F(SmtpClientTest, RefusedRecipientFailsOnlyItsMessage)
{
    SmtpTestServer::Options options;
    options.refusedRecipients = {QStringLiteral("nobody@calyte.test")};
    SmtpTestServer server(options);
    QString error;
    ASSERT_TRUE(server.start(&error)) << error.toStdString();
    RecordedClient recorded(clientConfig(server.port(), SmtpTestServer::password()));

    const EmailAddress good(QStringLiteral("rita@calyte.test"), QString());
    const EmailAddress refused(QStringLiteral("nobody@calyte.test"), QString());
    // The accepted recipient comes first and the refused one second, so a single refusal fails the
    // whole message and the accepted recipient does not get it either.
    ASSERT_TRUE(recorded.client->send(testMessage(QStringLiteral("refused"), {good, refused}), QStringLiteral("r")));
    ASSERT_TRUE(recorded.client->send(testMessage(QStringLiteral("fine"), {good}), QStringLiteral("f")));
    ASSERT_TRUE(waitFor([&] { return recorded.results.size() == 2; }, SessionTimeoutMs));
    EXPECT_EQ(recorded.results, (QList<QPair<QString, SmtpClientError>>{
                                    {QStringLiteral("r"), SmtpClientError::SmtpServerError},
                                    {QStringLiteral("f"), SmtpClientError::NoError}}));
    // A refused recipient does not cost the connection; the second message uses the same session.
    EXPECT_EQ(connects(server).size(), 1);
    // The refused transaction is reset before the next one starts.
    const QStringList commands = server.commandNames();
    const int reset = int(commands.indexOf(QStringLiteral("RSET")));
    // indexOf gives -1 when the command is missing, and the position computed from it below would
    // be meaningless.
    ASSERT_GE(reset, 0);
    // Both recipients are announced, then the transaction is reset, then the next one starts.
    // Without the reset the server would still hold the accepted recipient of the failed mail.
    EXPECT_EQ(commands.mid(reset - 2, 4), (QStringList{QStringLiteral("RCPT"), QStringLiteral("RCPT"),
                                                       QStringLiteral("RSET"), QStringLiteral("MAIL")}));
    ASSERT_EQ(server.deliveredContents().size(), 1);
    // ZmluZQ== is the Base64 form of "fine", so the one delivered mail is the second message.
    EXPECT_TRUE(server.deliveredContents().first().contains("Subject: =?UTF-8?B?ZmluZQ==?="));
}

TEST_F(SmtpClientTest, MessagesLeaveInOrderOnOneSession)
{
    SmtpTestServer server({});
    QString error;
    ASSERT_TRUE(server.start(&error)) << error.toStdString();
    QObject parent;
    SmtpClient* client =
        SmtpClient::createInstance(clientConfig(server.port(), SmtpTestServer::password()), QString(), &parent);
    // With no recorder alive, the factory returns the real implementation.
    ASSERT_NE(qobject_cast<SmtpClientImpl*>(client), nullptr);
    EXPECT_EQ(client->parent(), &parent);
    QList<QPair<QString, SmtpClientError>> results;
    QObject::connect(client, &SmtpClient::mailMessageSendingFinished,
                     [&](const QString& tag, const SmtpClientError& e) { results.append({tag, e}); });
    ASSERT_TRUE(client->send(testMessage(QStringLiteral("one")), QStringLiteral("1")));
    ASSERT_TRUE(client->send(testMessage(QStringLiteral("two")), QStringLiteral("2")));
    ASSERT_TRUE(waitFor([&] { return results.size() == 2; }, SessionTimeoutMs));
    EXPECT_EQ(results, (QList<QPair<QString, SmtpClientError>>{{QStringLiteral("1"), SmtpClientError::NoError},
                                                               {QStringLiteral("2"), SmtpClientError::NoError}}));
    // Both messages share one connection: the client goes on to the next mail without logging in
    // again.
    EXPECT_EQ(connects(server).size(), 1);
    const QList<QByteArray> delivered = server.deliveredContents();
    ASSERT_EQ(delivered.size(), 2);
    // The encoded subjects b25l and dHdv stand for "one" and "two", so the server received the
    // mails in the order of the send() calls.
    EXPECT_TRUE(delivered.at(0).contains("Subject: =?UTF-8?B?b25l?="));
    EXPECT_TRUE(delivered.at(1).contains("Subject: =?UTF-8?B?dHdv?="));

    // Destroying the client ends the session with QUIT.
    delete client;
    // The command reaches the server after the destructor has returned, hence the wait.
    EXPECT_TRUE(waitFor([&] { return server.commandNames().endsWith(QStringLiteral("QUIT")); }, 5000));
}

TEST_F(SmtpClientTest, CloseAfterDataPutsTheMessageBackAndDeliversItOnce)
{
    SmtpTestServer::Options options;
    // The server drops the first connection after receiving the data, before the client learns
    // whether the mail was accepted.
    options.closeAfterData = 1;
    SmtpTestServer server(options);
    QString error;
    ASSERT_TRUE(server.start(&error)) << error.toStdString();
    RecordedClient recorded(clientConfig(server.port(), SmtpTestServer::password()));
    ASSERT_TRUE(recorded.client->send(testMessage(QStringLiteral("again")), QStringLiteral("again")));
    ASSERT_TRUE(waitFor([&] { return !recorded.results.isEmpty(); }, SessionTimeoutMs));
    // Leaves time for another attempt after the result, so that a mail sent twice would show up in
    // the counts below.
    processEventsFor(2 * int(fastTimings().reconnectionIntervalMs));
    EXPECT_EQ(recorded.results, (QList<QPair<QString, SmtpClientError>>{{QStringLiteral("again"), SmtpClientError::NoError}}));
    EXPECT_EQ(server.records(QStringLiteral("closed_after_data")).size(), 1);
    // The first connection is the dropped one, the second delivers. The client reports a single
    // success and does not signal the interruption.
    EXPECT_EQ(connects(server).size(), 2);
    EXPECT_EQ(server.deliveredContents().size(), 1);
}

TEST_F(SmtpClientTest, BackupOfWaitingMessagesIsSentFirstByTheNextClient)
{
    TempDir dir;
    const QString identifier = dir.filePath(QStringLiteral("mailer"));
    // Refused until the server below takes the port over.
    const test_support::ReservedPort reserved;
    const quint16 port = reserved.port();
    ASSERT_NE(port, 0);
    {
        LogCapture log;
        RecordedClient first(clientConfig(port, SmtpTestServer::password()), identifier);
        ASSERT_TRUE(first.client->send(testMessage(QStringLiteral("kept one")), QStringLiteral("k1")));
        ASSERT_TRUE(first.client->send(testMessage(QStringLiteral("kept two")), QStringLiteral("k2")));
        // Waiting for a refusal makes sure a connection was really attempted, so the backup also
        // covers a client that is busy retrying.
        ASSERT_TRUE(waitFor([&] { return log.contains(QStringLiteral("ConnectionRefusedError")); }, SessionTimeoutMs));
        // Destroying the client writes its waiting messages to the backup. They get no result,
        // since they have neither been sent nor failed.
        first.client.reset();
        EXPECT_TRUE(first.results.isEmpty());
    }
    ASSERT_TRUE(QFile::exists(identifier + QStringLiteral(".mail.backup")));

    SmtpTestServer::Options options;
    options.port = port;
    SmtpTestServer server(options);
    QString error;
    ASSERT_TRUE(server.start(&error)) << error.toStdString();
    // The same identifier leads to the same file, so this client starts with the two kept mails
    // already in its queue.
    RecordedClient second(clientConfig(port, SmtpTestServer::password()), identifier);
    ASSERT_TRUE(second.client->send(testMessage(QStringLiteral("new")), QStringLiteral("n")));
    ASSERT_TRUE(waitFor([&] { return second.results.size() == 3; }, SessionTimeoutMs));
    // Restored mails come first and carry empty tags, because the backup does not store them; only
    // the new mail can be matched by its tag.
    EXPECT_EQ(second.results, (QList<QPair<QString, SmtpClientError>>{{QString(), SmtpClientError::NoError},
                                                                      {QString(), SmtpClientError::NoError},
                                                                      {QStringLiteral("n"), SmtpClientError::NoError}}));
    const QList<QByteArray> delivered = server.deliveredContents();
    ASSERT_EQ(delivered.size(), 3);
    EXPECT_TRUE(delivered.at(0).contains(("Subject: " + email_kit_impl::Utils::toBase64EscapedString(QStringLiteral("kept one"))).toLatin1()));
    EXPECT_TRUE(delivered.at(2).contains(("Subject: " + email_kit_impl::Utils::toBase64EscapedString(QStringLiteral("new"))).toLatin1()));
}

TEST_F(SmtpClientTest, SendRefusesNullAndCraftedMessages)
{
    // Nothing listens on this port, so no mail can be delivered whatever send() answers.
    const test_support::ReservedPort reserved;
    const quint16 port = reserved.port();
    RecordedClient recorded(clientConfig(port, SmtpTestServer::password()));
    const EmailAddress good(QStringLiteral("rita@calyte.test"), QStringLiteral("Rita"));
    auto withSender = [&](const QString& address) {
        return EmailMessage(EmailAddress(address, QString()), {good}, QStringLiteral("s"), QStringLiteral("b"),
                            EmailMessage::PlainText);
    };
    // The crafted address is placed after a good one, so checking only the first recipient would
    // not be enough.
    auto withRecipient = [&](const QString& address) {
        return testMessage(QStringLiteral("s"), {good, EmailAddress(address, QString())});
    };
    EmailMessage badMimeType = testMessage(QStringLiteral("s"));
    // A line break in the MIME type would end the Content-Type header and start a new one, here
    // Bcc, inside the attachment's part.
    badMimeType.addAttachment(EmailAttachment("x", QStringLiteral("a.bin"), QStringLiteral("text/plain\r\nBcc: x@y")));
    struct Case
    {
        const char* name;
        EmailMessage message;
        const char* warning;
    };
    // A line break in an address would let the rest of it be read as another SMTP command, and an
    // angle bracket would close the address early.
    const QList<Case> cases{
        {"null message", EmailMessage(), "Mail message is null"},
        {"no recipient", EmailMessage(good, {}, QStringLiteral("s"), QStringLiteral("b"), EmailMessage::PlainText),
         "no recipient"},
        {"CR LF in the sender", withSender(QStringLiteral("a@b.test>\r\nRCPT TO:<evil@x.test")), "an address holds"},
        {"LF in a recipient", withRecipient(QStringLiteral("evil@x.test\nDATA")), "an address holds"},
        {"NUL in a recipient", withRecipient(QStringLiteral("evil@x.test") + QChar(0)), "an address holds"},
        {"angle bracket in a recipient", withRecipient(QStringLiteral("a>b@x.test")), "an address holds"},
        {"CR LF in a MIME type", badMimeType, "an attachment MIME type holds a line break"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_FALSE(recorded.client->send(c.message, QStringLiteral("t")));
        // A refused call logs one warning and returns false; the message is not queued.
        ASSERT_EQ(log.messages(QtWarningMsg).size(), 1);
        EXPECT_TRUE(log.messages(QtWarningMsg).first().contains(QString::fromLatin1(c.warning)));
        // The warning names the problem without quoting the address, so crafted text cannot put
        // lines of its own into the log.
        EXPECT_FALSE(log.contains(QStringLiteral("evil")));
    }
    processEventsFor(50);
    // Refusal is reported by the return value alone; no finished signal follows, even after events
    // have been processed.
    EXPECT_TRUE(recorded.results.isEmpty());
}

TEST_F(SmtpClientTest, RecorderStandsInForTheClientWhileItLives)
{
    QObject parent;
    const SmtpClientConfig config = clientConfig(25, QStringLiteral("p"));
    {
        // While this object lives the factory hands out recording clients, so code that calls
        // createInstance needs no change to be tested.
        test_support::SmtpClientRecorder recorder;
        recorder.setAutomaticOutcome(SmtpClientError(SmtpClientError::AuthError));
        SmtpClient* client = SmtpClient::createInstance(config, QStringLiteral("id"), &parent);
        ASSERT_NE(qobject_cast<test_support::RecordingSmtpClient*>(client), nullptr);
        EXPECT_EQ(client->parent(), &parent);
        EXPECT_EQ(client->smtpClientIdentifier(), QStringLiteral("id"));
        QList<QPair<QString, SmtpClientError>> results;
        QObject::connect(client, &SmtpClient::mailMessageSendingFinished,
                         [&](const QString& tag, const SmtpClientError& e) { results.append({tag, e}); });
        EXPECT_FALSE(client->send(EmailMessage(), QStringLiteral("null")));
        EXPECT_FALSE(client->send(testMessage(QStringLiteral("s"), {EmailAddress(QStringLiteral("a\r\nb"), QString())}),
                                  QStringLiteral("crafted")));
        EXPECT_TRUE(client->send(testMessage(QStringLiteral("recorded")), QStringLiteral("tag")));
        // The result is not signalled from within send() but arrives through the event loop, as
        // with the real client.
        EXPECT_TRUE(results.isEmpty());
        ASSERT_TRUE(waitFor([&] { return results.size() == 1; }));
        EXPECT_EQ(results.first(), (QPair<QString, SmtpClientError>{QStringLiteral("tag"), SmtpClientError::AuthError}));
        // Only the accepted message is recorded; the two refused ones leave no trace.
        ASSERT_EQ(recorder.sentMails().size(), 1);
        EXPECT_EQ(recorder.sentMails().first().message.subject(), QStringLiteral("recorded"));
        EXPECT_EQ(recorder.sentMails().first().config.port(), 25);
        delete client;
        // A destroyed client leaves the recorder's list, while the mails it sent stay available
        // for checks.
        EXPECT_TRUE(recorder.clients().isEmpty());
        EXPECT_EQ(recorder.sentMails().size(), 1);
    }
    // The recorder went out of scope, so the factory is back to the real client. This one belongs
    // to the parent and is destroyed with it.
    SmtpClient* real = SmtpClient::createInstance(config, QString(), &parent);
    EXPECT_NE(qobject_cast<SmtpClientImpl*>(real), nullptr);
}
