/*
 * Tests the SMTP client against a scripted server that misbehaves in chosen ways. Each test fills
 * a Script, starts a ScriptedSmtpPeer with it, sends a message through a RecordedClient and waits
 * for its result. The peer answers line by line in its readyRead handler and logs each line with
 * its connection number, encryption state and reply count. The tests then compare that log, the
 * client's result and the captured log messages with what the script should lead to.
 */
#include "LogCapture.h"
#include "SmtpClientImpl.h"
#include "SmtpTestSupport.h"
#include "SslCertificateChain.h"
#include "TestCertificates.h"
#include "TestUtil.h"

#include <QHostAddress>
#include <QSslSocket>
#include <QTcpServer>
#include <gtest/gtest.h>

using test_support::LogCapture;
using test_support::TestCertificates;
using test_support::waitFor;

namespace {

// Has to outlast the client's own reply limit, 1000 ms according to its log message, plus a second
// connection and a full delivery on it.
constexpr int SessionTimeoutMs = 15000;

// What no real SMTP server does on purpose, played on 127.0.0.1 over the test's TLS certificate:
// silence, text behind the 220 to STARTTLS, an unknown AUTH LOGIN challenge. Otherwise it accepts
// every command and mail.
class ScriptedSmtpPeer : public QTcpServer
{
public:
    // The defaults describe a peer that cooperates: no STARTTLS, AUTH PLAIN offered and accepted.
    // Texts that are sent as they stand need their own reply code and line end.
    struct Script
    {
        // Connections (counted from 0) on which nothing is answered after the greeting.
        QList<int> silentConnections;
        // Connections on which nothing is answered from MAIL FROM on.
        QList<int> silentFromMailConnections;
        // The offer is made only while the connection is unencrypted, so it is gone from the EHLO
        // reply after the handshake.
        bool offersStartTls = false;
        // Goes out in the same write as the 220, so it travels unencrypted, ahead of the
        // handshake.
        QByteArray afterStartTlsReply;
        // Base64 of the first AUTH LOGIN challenge; AUTH PLAIN is offered when empty.
        QByteArray loginChallenge;
        // May hold several lines; it is still written at once and counts as one reply.
        QByteArray greeting = "220 scripted peer ready\r\n";
        // The last line of the EHLO reply; by default taken from loginChallenge.
        QByteArray ehloAuthLine;
        // Answers AUTH lines other than AUTH LOGIN, which gets the 334 challenge instead.
        QByteArray authReply = "235 ok\r\n";
    };

    // One line from the client, stored without its line end. Lines the peer leaves unanswered and
    // the lines of a mail's content are recorded too.
    struct Received
    {
        int connection;
        QByteArray line;
        bool encrypted;
        // Replies written on the connection before the line came.
        int repliesBefore;
    };

    explicit ScriptedSmtpPeer(const Script& script)
        : m_script(script)
    {
        // Port 0 lets the system choose a free port, which the tests read back with serverPort().
        listen(QHostAddress::LocalHost, 0);
    }

    const QList<Received>& received() const { return m_received; }
    int connectionCount() const { return m_connections; }
    // Counts the mails ended by a lone dot and accepted, over all connections.
    int deliveredCount() const { return m_delivered; }

    QList<QByteArray> linesOf(int connection) const
    {
        QList<QByteArray> lines;
        for (const Received& r : m_received) {
            if (r.connection == connection)
                lines.append(r.line);
        }
        return lines;
    }

protected:
    // Takes over the descriptor with a QSslSocket, so that the same connection can start in plain
    // text and switch to TLS later. The socket is not queued as a pending connection; the slot
    // connected here does all the work, and the socket lives as a child of the server.
    void incomingConnection(qintptr handle) override
    {
        auto* socket = new QSslSocket(this);
        socket->setSocketDescriptor(handle);
        socket->setLocalCertificateChain(TestCertificates::localhost().certificates());
        socket->setPrivateKey(TestCertificates::localhost().privateKey());
        // The client is not asked for a certificate of its own.
        socket->setPeerVerifyMode(QSslSocket::VerifyNone);
        const int connection = m_connections++;
        // The counter and the flag live on the heap because the lambdas capture by value: reply is
        // itself copied into the readyRead slot, and both must see the same count. They are freed
        // when the socket is destroyed.
        auto* replies = new int(0);
        auto* inData = new bool(false);
        connect(socket, &QObject::destroyed, [replies, inData] {
            delete replies;
            delete inData;
        });
        auto reply = [socket, replies](const QByteArray& text) {
            ++*replies;
            socket->write(text);
        };
        reply(m_script.greeting);
        connect(socket, &QSslSocket::readyRead, this, [=] {
            // One readyRead may bring several lines or only part of one; a partial line stays
            // buffered until the rest arrives.
            while (socket->canReadLine()) {
                // Cuts off the carriage return and line feed, so the client's lines have to end
                // with both.
                const QByteArray line = socket->readLine().chopped(2);
                // Recorded before any check for silence and before the answer, so *replies does
                // not yet count the reply to this line.
                m_received.append({connection, line, socket->isEncrypted(), *replies});
                if (m_script.silentConnections.contains(connection))
                    continue;
                // Moves the connection to the silent list at its first MAIL line. The check is
                // repeated below so that this very line already goes unanswered.
                if (line.startsWith("MAIL") && m_script.silentFromMailConnections.contains(connection))
                    m_script.silentConnections.append(connection);
                if (m_script.silentConnections.contains(connection))
                    continue;
                // After DATA, lines are content and not commands: a text line that begins with
                // QUIT must not close the connection. Only the lone dot gets a reply.
                if (*inData) {
                    if (line == ".") {
                        *inData = false;
                        ++m_delivered;
                        reply("250 accepted\r\n");
                    }
                    continue;
                }
                const QByteArray command = line.split(' ').first().toUpper();
                if (command == "EHLO") {
                    QByteArray text = "250-scripted\r\n";
                    if (m_script.offersStartTls && !socket->isEncrypted())
                        text += "250-STARTTLS\r\n";
                    if (!m_script.ehloAuthLine.isEmpty())
                        text += m_script.ehloAuthLine;
                    else
                        text += m_script.loginChallenge.isEmpty() ? "250 AUTH PLAIN\r\n" : "250 AUTH LOGIN\r\n";
                    reply(text);
                } else if (command == "STARTTLS") {
                    // The 220 is written before encryption starts, because the client needs it in
                    // plain text to begin its side of the handshake.
                    reply("220 go ahead\r\n" + m_script.afterStartTlsReply);
                    socket->startServerEncryption();
                } else if (command == "AUTH") {
                    // The user name sent in answer to the challenge is not tracked as such; it
                    // arrives as an ordinary line and falls through to the 250 below.
                    reply(line.startsWith("AUTH LOGIN") ? "334 " + m_script.loginChallenge + "\r\n"
                                                        : m_script.authReply);
                } else if (command == "DATA") {
                    *inData = true;
                    reply("354 go on\r\n");
                } else if (command == "QUIT") {
                    reply("221 bye\r\n");
                    // Closes only after pending data has been written, so the 221 still goes out.
                    socket->disconnectFromHost();
                } else {
                    reply("250 ok\r\n");
                }
            }
        });
    }

private:
    // A copy of its own, which the slot changes when a connection falls silent at MAIL; the test's
    // Script stays as it was.
    Script m_script;
    QList<Received> m_received;
    int m_connections = 0;
    int m_delivered = 0;
};

class SmtpScriptedPeerTest : public ::testing::Test
{
protected:
    void SetUp() override { TestCertificates::install(); }
};

}  // namespace

TEST_F(SmtpScriptedPeerTest, SilenceAfterTheGreetingEndsTheConnectionAndTheMessageGoesOnTheNext)
{
    LogCapture log;
    ScriptedSmtpPeer::Script script;
    // Connection 0 gets its greeting but no reply to EHLO; connection 1 is served normally.
    script.silentConnections = {0};
    ScriptedSmtpPeer peer(script);
    ASSERT_TRUE(peer.isListening());
    RecordedClient recorded(clientConfig(peer.serverPort(), QStringLiteral("pw"), SmtpClientConfig::StartTls, true));
    ASSERT_TRUE(recorded.client->send(testMessage(QStringLiteral("patient")), QStringLiteral("p")));

    ASSERT_TRUE(waitFor([&] { return !recorded.results.isEmpty(); }, SessionTimeoutMs));
    // Comparing the whole list shows that the failed first attempt is not reported as a result of
    // its own.
    EXPECT_EQ(recorded.results, (QList<QPair<QString, SmtpClientError>>{{QStringLiteral("p"), SmtpClientError::NoError}}));
    EXPECT_TRUE(log.contains(QtWarningMsg, QStringLiteral("SMTP server did not reply within 1000 ms")));
    EXPECT_EQ(peer.connectionCount(), 2);
    // Nothing follows the unanswered EHLO, not even a QUIT.
    EXPECT_EQ(peer.linesOf(0), (QList<QByteArray>{"EHLO localhost"}));
    EXPECT_EQ(peer.deliveredCount(), 1);
}

TEST_F(SmtpScriptedPeerTest, SilenceInTheMailTransactionIsRetriedFromMailFrom)
{
    LogCapture log;
    ScriptedSmtpPeer::Script script;
    script.silentFromMailConnections = {0};
    ScriptedSmtpPeer peer(script);
    RecordedClient recorded(clientConfig(peer.serverPort(), QStringLiteral("pw"), SmtpClientConfig::StartTls, true));
    ASSERT_TRUE(recorded.client->send(testMessage(QStringLiteral("patient")), QStringLiteral("p")));

    ASSERT_TRUE(waitFor([&] { return !recorded.results.isEmpty(); }, SessionTimeoutMs));
    EXPECT_EQ(recorded.results.first().second, SmtpClientError::NoError);
    EXPECT_TRUE(log.contains(QtWarningMsg, QStringLiteral("SMTP server did not reply within 1000 ms")));
    EXPECT_EQ(peer.linesOf(0).last(), QByteArray("MAIL FROM: <server@calyte.test>"));
    // mid(2, 2) skips the EHLO and AUTH lines of the new connection and takes the two after them:
    // the transaction starts over from MAIL FROM.
    EXPECT_EQ(peer.linesOf(1).mid(2, 2),
              (QList<QByteArray>{"MAIL FROM: <server@calyte.test>", "RCPT TO: <rita@calyte.test>"}));
    EXPECT_EQ(peer.deliveredCount(), 1);
}

TEST_F(SmtpScriptedPeerTest, PlainTextBehindTheStartTlsReplyIsNoAnswer)
{
    LogCapture log;
    ScriptedSmtpPeer::Script script;
    script.offersStartTls = true;
    // Looks like a valid reply. A client that kept it across the handshake would take it as the
    // answer to its next EHLO and find no AUTH offer in it.
    script.afterStartTlsReply = "250 injected before TLS\r\n";
    ScriptedSmtpPeer peer(script);
    RecordedClient recorded(clientConfig(peer.serverPort(), QStringLiteral("pw")));
    ASSERT_TRUE(recorded.client->send(testMessage(QStringLiteral("secure")), QStringLiteral("s")));

    ASSERT_TRUE(waitFor([&] { return !recorded.results.isEmpty(); }, SessionTimeoutMs))
        << log.messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(recorded.results.first().second, SmtpClientError::NoError);
    EXPECT_FALSE(log.contains(QStringLiteral("SMTP Server opening message failure")));
    EXPECT_EQ(peer.connectionCount(), 1);
    QList<QByteArray> plain;
    QList<QByteArray> encrypted;
    // STARTTLS itself lands in the plain list, since it is recorded before the peer starts
    // encryption.
    for (const ScriptedSmtpPeer::Received& r : peer.received())
        (r.encrypted ? encrypted : plain).append(r.line.split(' ').first());
    EXPECT_EQ(plain, (QList<QByteArray>{"EHLO", "STARTTLS"}));
    // EHLO is sent again after the handshake, and AUTH only now. The list is cut after three
    // entries because the mail's content lines follow further on.
    EXPECT_EQ(encrypted.mid(0, 3), (QList<QByteArray>{"EHLO", "AUTH", "MAIL"}));
}

TEST_F(SmtpScriptedPeerTest, UnknownLoginChallengeFailsTheSession)
{
    LogCapture log;
    ScriptedSmtpPeer::Script script;
    // Valid Base64, but the decoded text asks for neither a user name nor a password.
    script.loginChallenge = QByteArray("Token:").toBase64();
    ScriptedSmtpPeer peer(script);
    RecordedClient recorded(clientConfig(peer.serverPort(), QStringLiteral("pw"), SmtpClientConfig::StartTls, true));
    ASSERT_TRUE(recorded.client->send(testMessage(QStringLiteral("never")), QStringLiteral("n")));

    ASSERT_TRUE(waitFor([&] { return !recorded.results.isEmpty(); }, SessionTimeoutMs));
    EXPECT_EQ(recorded.results.first().second, SmtpClientError::SmtpServerError);
    EXPECT_EQ(recorded.client->smtpSocket()->error().code(), email_kit_impl::SmtpSocketError::SessionError);
    EXPECT_TRUE(log.contains(QtWarningMsg,
                             QStringLiteral("SMTP AUTH LOGIN procedure failed, server requested unknown credential: Token:")));
    // The client stops at the challenge: it sends no credentials and no QUIT after it.
    EXPECT_EQ(peer.linesOf(0).last(), QByteArray("AUTH LOGIN"));
}

TEST_F(SmtpScriptedPeerTest, EachRecipientFollowsTheReplyToThePreviousOne)
{
    ScriptedSmtpPeer peer({});
    RecordedClient recorded(clientConfig(peer.serverPort(), QStringLiteral("pw"), SmtpClientConfig::StartTls, true));
    const QList<EmailAddress> recipients{EmailAddress(QStringLiteral("a@calyte.test"), QString()),
                                         EmailAddress(QStringLiteral("b@calyte.test"), QString()),
                                         EmailAddress(QStringLiteral("c@calyte.test"), QString())};
    ASSERT_TRUE(recorded.client->send(testMessage(QStringLiteral("three"), recipients), QStringLiteral("3")));
    ASSERT_TRUE(waitFor([&] { return !recorded.results.isEmpty(); }, SessionTimeoutMs));

    QList<QByteArray> transaction;
    QList<int> repliesBefore;
    for (const ScriptedSmtpPeer::Received& r : peer.received()) {
        if (r.line.startsWith("MAIL") || r.line.startsWith("RCPT") || r.line == "DATA") {
            transaction.append(r.line);
            repliesBefore.append(r.repliesBefore);
        }
    }
    // The exact list fixes the order as well: recipients in the order they were given, and DATA
    // after the last one.
    EXPECT_EQ(transaction, (QList<QByteArray>{"MAIL FROM: <server@calyte.test>", "RCPT TO: <a@calyte.test>",
                                              "RCPT TO: <b@calyte.test>", "RCPT TO: <c@calyte.test>", "DATA"}));
    for (int i = 1; i < repliesBefore.size(); ++i)
        EXPECT_EQ(repliesBefore.at(i), repliesBefore.at(i - 1) + 1);
}

TEST_F(SmtpScriptedPeerTest, GreetingAndAuthenticationChoice)
{
    struct Case
    {
        const char* name;
        QByteArray greeting;
        QByteArray ehloAuthLine;
        QByteArray expectedAuth;
    };
    // PLAIN is chosen whenever it is offered, whatever its position or the case of the letters. In
    // the other cases the client falls back to LOGIN, even where the EHLO reply does not list it.
    const QList<Case> cases{
        {"multi-line greeting", "220-first\r\n220-second\r\n220 last\r\n", "250 AUTH LOGIN PLAIN\r\n",
         "AUTH PLAIN AG1haWxlcgB3cm9uZw=="},
        {"lower case, PLAIN second", "220 hi\r\n", "250 AUTH login plain\r\n", "AUTH PLAIN AG1haWxlcgB3cm9uZw=="},
        {"LOGIN only", "220 hi\r\n", "250 AUTH LOGIN\r\n", "AUTH LOGIN"},
        {"other mechanisms only", "220 hi\r\n", "250 AUTH CRAM-MD5 XOAUTH2\r\n", "AUTH LOGIN"},
        {"no AUTH", "220 hi\r\n", "250 SIZE 1000\r\n", "AUTH LOGIN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        ScriptedSmtpPeer::Script script;
        script.greeting = c.greeting;
        script.ehloAuthLine = c.ehloAuthLine;
        // Only feeds the 334 reply here; the offer in the EHLO reply comes from ehloAuthLine,
        // which takes precedence.
        script.loginChallenge = "VXNlcm5hbWU6";
        script.authReply = "535 no\r\n";
        ScriptedSmtpPeer peer(script);
        RecordedClient recorded(clientConfig(peer.serverPort(), QStringLiteral("wrong"), SmtpClientConfig::StartTls,
                                             true));
        ASSERT_TRUE(recorded.client->send(testMessage(QStringLiteral("x")), QStringLiteral("x")));
        ASSERT_TRUE(waitFor([&] { return !recorded.results.isEmpty(); }, SessionTimeoutMs));
        // The peer refuses AUTH PLAIN with 535 and answers the LOGIN user name with a 250, which is no challenge.
        EXPECT_EQ(recorded.results.first().second, c.expectedAuth == "AUTH LOGIN" ? SmtpClientError::SmtpServerError
                                                                                  : SmtpClientError::AuthError);
        const QList<QByteArray> lines = peer.linesOf(0);
        // Stops the test before the at() calls below would go past the end of a shorter list.
        ASSERT_GE(lines.size(), 2);
        EXPECT_EQ(lines.at(0), QByteArray("EHLO localhost"));
        EXPECT_EQ(lines.at(1), c.expectedAuth);
        // A client that took each line of the three-line greeting for a reply of its own could
        // send EHLO more than once.
        EXPECT_EQ(lines.count(QByteArray("EHLO localhost")), 1);
    }
}
