/*
 * Drives account self-registration through a running server, mostly as a client sees it over the
 * protocol. An administrator's connection switches registration and address verification, another
 * client asks for a code, the code is read out of the recorded mail, and a registration request
 * spends it. The tests share one SMTP recorder, which shows the mails and decides how they end.
 * The server has to be started before options are set or the code pool is looked up, and a test
 * that wants prompt answers to mailed codes has to choose an automatic outcome first. One test
 * bypasses the connection and runs the request handler directly.
 */
#include "ProcessorServerFixture.h"

#include "EmailAddressVerificationDataPool.h"
#include "LogCapture.h"
#include "NetworkMessageClasses.h"
#include "DirectoryServerPasswordHashTask.h"
#include "SendEmailAddressVerificationCodeRequestHandler.h"
#include "ServerOptionsTestValues.h"
#include "ServerPropertyEngine.h"
#include "SmtpClientRecorder.h"
#include "Storage.h"
#include "TestUtil.h"
#include "User.h"
#include "UserDao.h"
#include "UserEngine.h"

#include <QRegularExpression>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <memory>
#include <gtest/gtest.h>

using namespace client_server_protocol;
using network_message_processor_impl::EmailAddressVerificationDataPool;
using network_message_processor_impl::SendEmailAddressVerificationCodeRequestHandler;
using test_support::CalyteTestClient;
using test_support::LogCapture;
using test_support::SmtpClientRecorder;
using test_support::waitFor;
using settings_test::registrationOptions;

namespace {

// Slow hashes under the sanitizers.
const int RegistrationTimeoutMs = 30000;
// Has to satisfy the server's password rules, unlike the refused ones in the table of
// registrations, which are empty or hold a blank. It also has to be distinctive, because the log
// test searches the captured text for it.
const QString Password = QStringLiteral("Fresh-pass-phrase-9");
// Distinctive for the same reason: the log test looks for this exact text, so it must not be a
// word the server could log for other causes.
const QString SmtpPassword = QStringLiteral("smtp-secret-77");

// Options that are complete enough to send with. An empty display name makes the server use its
// own, "Calyte Server", which the mail test relies on. The two trailing false values lead to a
// STARTTLS connection.
SmtpServerOptions smtpOptions(const QString& senderDisplayName = QString())
{
    return SmtpServerOptions(QStringLiteral("mail.example.com"), 2525, QStringLiteral("mailer"), SmtpPassword,
                             QStringLiteral("noreply@example.com"), senderDisplayName, false, false);
}

// Adds recorded mail, short time-outs and request helpers to the server fixture. Tests call
// startServer() themselves, so that they can install hooks or a log capture beforehand.
class SelfRegistrationTest : public ProcessorServerFixture
{
protected:
    // Prepares the stored users before a test starts the server; the base fixture has to run
    // first, since it provides the engine and the storage used here.
    void SetUp() override
    {
        ProcessorServerFixture::SetUp();
        // New accounts take ids after those of the test data, which were stored by id.
        while (engine()->userEngine()->nextUserId() < 100) {
        }
        // "member" holds an address, so that a code request can find it taken.
        User member = engine()->userEngine()->findUserByUserId(3);
        // The properties are changed on a copy, so the user has to be written back below. That
        // call replaces the stored user as a whole, which is why the other fields are passed on
        // unchanged.
        UserProperties properties = member.properties();
        properties.setEmailAddress(QStringLiteral("member@example.com"));
        storage()->userDao()->insertOrReplaceUser(User(member.userId(), member.userName(), member.passwordHash(),
                                                       member.status(), member.isAdmin(), properties,
                                                       member.createdUtcMillis(), member.lastModifiedUtcMillis()));
    }

    // Runs after a failed assertion too, so a test that stops halfway cannot leave its settings to
    // the next one.
    void TearDown() override
    {
        // The time-out is static and outlives the server. Without this, the 200 or 300 ms of one
        // test would cut short the code requests of the tests after it.
        SendEmailAddressVerificationCodeRequestHandler::setTimeoutMillisForTests(
            SendEmailAddressVerificationCodeRequestHandler::DefaultTimeoutMillis);
        ProcessorServerFixture::TearDown();
    }

    // As an administrator would, over the protocol.
    void setRegistration(bool isEnabled, bool isVerificationRequired)
    {
        // The administrator connects on the first call only, and later calls in the same test
        // reuse the connection.
        if (m_admin.client == nullptr)
            m_admin = connectClient(1);
        // Both switches travel in one request, so a call always sets the pair and never just one
        // of them.
        m_admin.client->send(SetUserSelfRegistrationOptionsRequest(
            Request::nextRequestId(), registrationOptions(isEnabled, isVerificationRequired)));
        // Waiting for the answer puts the options in force before the caller's next request, which
        // usually comes over another connection. The assertion macro returns from its function, so
        // this helper has to be void.
        ASSERT_NE(m_admin.client->waitFor<SetUserSelfRegistrationOptionsResponse>(), nullptr);
    }

    // The pool is a child object of the server and is found through it. It is looked up anew on
    // each call instead of being kept in the fixture.
    EmailAddressVerificationDataPool* pool() { return EmailAddressVerificationDataPool::instance(m_server.get()); }

    // Sends the request and waits for its answer; the result is null when none arrives, so callers
    // assert on it. A mailed code is answered only once its mail has an outcome or the handler's
    // time-out has passed, so set one of the two before calling.
    static QSharedPointer<SendEmailAddressVerificationCodeResponse> requestCode(CalyteTestClient* client,
                                                                              const QString& userName,
                                                                              const QString& address)
    {
        client->send(SendEmailAddressVerificationCodeRequest(Request::nextRequestId(), userName, address));
        return client->waitFor<SendEmailAddressVerificationCodeResponse>();
    }

    // A missing answer returns false but also records a failure. Otherwise a test that expects a
    // code to be refused would pass when the server said nothing at all.
    static bool check(CalyteTestClient* client, const QString& userName, const QString& address, const QString& code)
    {
        client->send(CheckEmailAddressVerificationCodeRequest(Request::nextRequestId(), userName, address, code));
        const auto response = client->waitFor<CheckEmailAddressVerificationCodeResponse>();
        EXPECT_NE(response, nullptr);
        return response != nullptr && response->isVerificationCodeValid();
    }

    // Returns the error as a number, to be compared with the enumeration's values, and -1 when no
    // answer came. It waits longer than the other helpers because the password is hashed before an
    // account is made.
    static int registerUser(CalyteTestClient* client, const QString& userName, const QString& password,
                            const QString& address, const QString& code)
    {
        client->send(UserSelfRegistrationRequest(Request::nextRequestId(), userName, password, address, code));
        const auto response = client->waitFor<UserSelfRegistrationResponse>(RegistrationTimeoutMs);
        EXPECT_NE(response, nullptr);
        return response == nullptr ? -1 : response->userSelfRegistrationError().value();
    }

    // The code of the last recorded mail, taken from its body.
    QString lastMailedCode() const
    {
        // last() must not be called on an empty list, so a test that asks too early gets an empty
        // code instead of a crash.
        if (m_recorder.sentMails().isEmpty())
            return QString();
        // Takes what follows the last blank: "Your verification code is: 0123456789ABCDEF" gives
        // "0123456789ABCDEF". This depends on the code being the last word of the body, which the
        // mail test checks.
        return m_recorder.sentMails().last().message.body().section(QLatin1Char(' '), -1);
    }

    // As a member it exists before the server is started and is destroyed only after TearDown().
    // With an automatic outcome a mail ends by itself; without one it stays open until finish() is
    // called or the handler times out.
    SmtpClientRecorder m_recorder;
    // Its client is null until the first setRegistration().
    Client m_admin;
};

// Runs the four combinations of the two switches, first without and then with a login, which makes
// eight rounds. A login must change none of the answers.
TEST_F(SelfRegistrationTest, TheOptionsSetByAnAdministratorGateEveryRequestWithAndWithoutALogin)
{
    startServer();
    engine()->serverPropertyEngine()->setSmtpServerOptions(smtpOptions());
    struct Case
    {
        bool isEnabled;
        bool isVerificationRequired;
        // Also decides what else is expected: NoError means one more mail and a pool entry, any
        // other value means neither.
        SendEmailAddressVerificationCodeError::Value codeAnswer;
        // The answer to a registration with a made-up code, not to one with the mailed code. That
        // is why the last case expects a failure although registration is open.
        UserSelfRegistrationError::Value registrationAnswer;
    };
    // With registration off, the verification switch makes no difference. With registration on and
    // verification off, asking for a code is an error, but registering needs none.
    const QList<Case> cases = {
        {false, false, SendEmailAddressVerificationCodeError::UserSelfRegistrationDisabled,
         UserSelfRegistrationError::UserSelfRegistrationDisabled},
        {false, true, SendEmailAddressVerificationCodeError::UserSelfRegistrationDisabled,
         UserSelfRegistrationError::UserSelfRegistrationDisabled},
        {true, false, SendEmailAddressVerificationCodeError::EmailAddressVerificationDisabled,
         UserSelfRegistrationError::NoError},
        {true, true, SendEmailAddressVerificationCodeError::NoError,
         UserSelfRegistrationError::EmailAddressVerificationFailed},
    };
    // Without an outcome, the rounds that do send a mail would be answered only by the time-out,
    // and with a different error.
    m_recorder.setAutomaticOutcome(SmtpClientError::NoError);
    // Numbers the names from newcomer1 to newcomer8. Rounds 5 to 8 create accounts, and reusing
    // one of their names would give InvalidUserName instead of the expected answer.
    int round = 0;
    for (const Case& c : cases) {
        setRegistration(c.isEnabled, c.isVerificationRequired);
        // Zero stands for a connection without a login, 4 for a logged-in user.
        for (const qint64 loggedInAs : {qint64(0), qint64(4)}) {
            ++round;
            SCOPED_TRACE(QStringLiteral("%1/%2, user %3").arg(c.isEnabled).arg(c.isVerificationRequired).arg(loggedInAs)
                             .toStdString());
            const Client client = connectClient(loggedInAs);
            client.client->send(UserSelfRegistrationRequirementsRequest(Request::nextRequestId()));
            const auto requirements = client.client->waitFor<UserSelfRegistrationRequirementsResponse>();
            ASSERT_NE(requirements, nullptr);
            EXPECT_EQ(requirements->isUserSelfRegistrationEnabled(), c.isEnabled);
            EXPECT_EQ(requirements->isEmailVerificationRequired(), c.isVerificationRequired);

            const QString name = QStringLiteral("newcomer%1").arg(round);
            const QString address = name + QStringLiteral("@example.com");
            // The recorder keeps the mails of earlier rounds, so only the difference counts: round
            // 7 goes from 0 to 1, round 8 from 1 to 2.
            const qsizetype mailsBefore = m_recorder.sentMails().size();
            const auto code = requestCode(client.client, name, address);
            ASSERT_NE(code, nullptr);
            EXPECT_EQ(code->sendEmailAddressVerificationCodeError().value(), c.codeAnswer);
            EXPECT_TRUE(code->errorString().isEmpty());
            const bool isMailed = c.codeAnswer == SendEmailAddressVerificationCodeError::NoError;
            EXPECT_EQ(m_recorder.sentMails().size(), mailsBefore + (isMailed ? 1 : 0));
            // The entry must exist exactly when a code was mailed; a refused request may not leave
            // one behind.
            EXPECT_EQ(pool()->findByUserName(name).isNull(), !isMailed);

            // A wrong code, or any code while verification is off.
            EXPECT_EQ(registerUser(client.client, name, Password, address, QStringLiteral("0000000000000000")),
                      c.registrationAnswer);
            const User created = engine()->userEngine()->findUserByUserName(name);
            EXPECT_EQ(created.isNull(), c.registrationAnswer != UserSelfRegistrationError::NoError);
            // Reached with verification off only. The address sent along is then dropped, since
            // nobody has shown that it belongs to the user, and the new account is active but has
            // no admin rights.
            if (!created.isNull()) {
                EXPECT_TRUE(created.properties().emailAddresses().isEmpty());
                EXPECT_EQ(created.status(), UserStatus::Active);
                EXPECT_FALSE(created.isAdmin());
                EXPECT_TRUE(User::verifyPassword(Password, created.passwordHash()));
            }
            // The failed attempt above must not use up the code: the same name and address
            // register with the mailed one afterwards.
            if (isMailed) {
                EXPECT_EQ(registerUser(client.client, name, Password, address, lastMailedCode()),
                          UserSelfRegistrationError::NoError);
                const User verified = engine()->userEngine()->findUserByUserName(name);
                ASSERT_FALSE(verified.isNull());
                // A verified address is stored with the account, in contrast to the unverified one
                // above.
                EXPECT_EQ(verified.properties().emailAddresses(), QList<QString>({address}));
            }
        }
    }
}

// Goes through the refusals from the outside in: missing SMTP options, a taken name or address, a
// malformed address, then the rules for registrations, and last a failing insert.
TEST_F(SelfRegistrationTest, RefusalsAreAnsweredInOrderAndStoreAndMailNothing)
{
    startServer();
    // Both switches are on, so that neither of them can be the cause of a refusal below.
    setRegistration(true, true);
    const Client client = connectClient();
    // No SMTP options were ever stored.
    const auto unconfigured = requestCode(client.client, QStringLiteral("fresh"), QStringLiteral("fresh@example.com"));
    ASSERT_NE(unconfigured, nullptr);
    EXPECT_EQ(unconfigured->sendEmailAddressVerificationCodeError(),
              SendEmailAddressVerificationCodeError::InvalidSmtpServerOptions);
    EXPECT_TRUE(pool()->findByUserName(QStringLiteral("fresh")).isNull());

    // From here on mail could be sent, so the remaining refusals are due to the name or the
    // address alone.
    engine()->serverPropertyEngine()->setSmtpServerOptions(smtpOptions());
    struct Case
    {
        QString userName;
        QString address;
        SendEmailAddressVerificationCodeError::Value answer;
    };
    const QList<Case> cases = {
        {QStringLiteral("member"), QStringLiteral("fresh@example.com"),
         SendEmailAddressVerificationCodeError::UsernameIsAlreadyInUse},
        // The taken name counts before the taken address.
        {QStringLiteral("member"), QStringLiteral("member@example.com"),
         SendEmailAddressVerificationCodeError::UsernameIsAlreadyInUse},
        {QStringLiteral("fresh"), QStringLiteral("  MEMBER@Example.COM "),
         SendEmailAddressVerificationCodeError::EmailAddressIsAlreadyInUse},
        // Header injection before any login.
        {QStringLiteral("fresh"), QStringLiteral("fresh@example.com\r\nBcc: all@example.com"),
         SendEmailAddressVerificationCodeError::UnspecifiedError},
        {QStringLiteral("fresh"), QStringLiteral("no-domain"), SendEmailAddressVerificationCodeError::UnspecifiedError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        const auto response = requestCode(client.client, c.userName, c.address);
        ASSERT_NE(response, nullptr);
        EXPECT_EQ(response->sendEmailAddressVerificationCodeError().value(), c.answer);
        // Only the address check says why.
        EXPECT_EQ(response->errorString().isEmpty(), c.answer != SendEmailAddressVerificationCodeError::UnspecifiedError);
        // Looked up by the name of the case, so a code stored for the taken name "member" would
        // show as well.
        EXPECT_TRUE(pool()->findByUserName(c.userName).isNull());
    }

    EXPECT_TRUE(pool()->findByUserName(QStringLiteral("fresh")).isNull());
    EXPECT_TRUE(m_recorder.sentMails().isEmpty());
    // Stricter than counting mails: the refusals, including the one for missing options, must come
    // before an SMTP client is even created.
    EXPECT_EQ(m_recorder.createdClientCount(), 0);

    // The name and password rules, before the code.
    struct Registration
    {
        QString userName;
        QString password;
        UserSelfRegistrationError::Value answer;
    };
    // The rows send the same made-up code, so the answer shows which check came first. "member" is
    // taken and "a b" holds a blank; both fail on the name. Only the last row, with a good name
    // and password, gets as far as the code.
    const QList<Registration> registrations = {
        {QStringLiteral("member"), Password, UserSelfRegistrationError::InvalidUserName},
        {QStringLiteral("a b"), Password, UserSelfRegistrationError::InvalidUserName},
        {QStringLiteral("fresh"), QString(), UserSelfRegistrationError::InvalidPassword},
        {QStringLiteral("fresh"), QStringLiteral("with blank-pass-phrase-1"), UserSelfRegistrationError::InvalidPassword},
        {QStringLiteral("fresh"), Password, UserSelfRegistrationError::EmailAddressVerificationFailed},
    };
    // Compared after the loop, to show that no refused row has created an account under any name.
    const int usersBefore = int(engine()->userEngine()->allUsers().size());
    for (const Registration& r : registrations) {
        SCOPED_TRACE((r.userName + QLatin1Char('/') + r.password).toStdString());
        EXPECT_EQ(registerUser(client.client, r.userName, r.password, QStringLiteral("fresh@example.com"),
                               QStringLiteral("0123456789ABCDEF")),
                  r.answer);
    }
    EXPECT_EQ(int(engine()->userEngine()->allUsers().size()), usersBefore);

    // An id that is taken already: the account under it is another one.
    const qint64 takenId = engine()->userEngine()->nextUserId() + 1;
    // The call above uses up one id, and the registration below draws the one after it. If the
    // call returned 101, "squatter" is stored under 102 and the new account collides with it.
    storage()->userDao()->insertOrReplaceUser(
        User(takenId, QStringLiteral("squatter"), QString(), UserStatus::Active, false, UserProperties(), 10, 20));
    // Verification is switched off so that the registration, sent without address and code, gets
    // past the earlier checks and reaches the database.
    setRegistration(true, false);
    {
        LogCapture log;
        EXPECT_EQ(registerUser(client.client, QStringLiteral("fresh"), Password, QString(), QString()),
                  UserSelfRegistrationError::CannotCreateUserInDatabase);
    }
    // After the failed insert the engine must not know the name either, or it would stay taken
    // without an account behind it.
    EXPECT_TRUE(engine()->userEngine()->findUserByUserName(QStringLiteral("fresh")).isNull());
}

// Takes the mail through success, a connection error and silence. The answer to the client differs
// each time, but the code stays usable.
TEST_F(SelfRegistrationTest, TheCodeMailAndItsThreeOutcomes)
{
    startServer();
    setRegistration(true, true);
    engine()->serverPropertyEngine()->setSmtpServerOptions(smtpOptions());
    const Client client = connectClient();

    // Success.
    client.client->send(SendEmailAddressVerificationCodeRequest(Request::nextRequestId(), QStringLiteral("Ann"),
                                                                QStringLiteral("ann@example.com")));
    // No automatic outcome is set yet, so the mail stays open and can be examined. For the same
    // reason the request above is sent directly: requestCode() would wait for an answer that needs
    // finish() first.
    ASSERT_TRUE(waitFor([&] { return m_recorder.clients().size() == 1; }));
    ASSERT_EQ(m_recorder.sentMails().size(), 1);
    const SmtpClientRecorder::SentMail mail = m_recorder.sentMails().first();
    EXPECT_TRUE(mail.identifier.isEmpty());
    EXPECT_EQ(mail.config.host(), QStringLiteral("mail.example.com"));
    EXPECT_EQ(mail.config.port(), 2525);
    EXPECT_EQ(mail.config.userName(), QStringLiteral("mailer"));
    EXPECT_EQ(mail.config.password(), SmtpPassword);
    // Follows from the SMTPS switch being off in the options.
    EXPECT_EQ(mail.config.connectionSecurity(), SmtpClientConfig::StartTls);
    EXPECT_EQ(mail.message.sender().address(), QStringLiteral("noreply@example.com"));
    // The options hold no display name here, so the server puts in its own.
    EXPECT_EQ(mail.message.sender().name(), QStringLiteral("Calyte Server"));
    ASSERT_EQ(mail.message.recipients().size(), 1);
    EXPECT_EQ(mail.message.recipients().first().address(), QStringLiteral("ann@example.com"));
    // The user name serves as the recipient's display name, although no account of that name
    // exists yet.
    EXPECT_EQ(mail.message.recipients().first().name(), QStringLiteral("Ann"));
    EXPECT_EQ(mail.message.subject(), QStringLiteral("Email Address Verification Code"));
    EXPECT_EQ(mail.message.contentType(), EmailMessage::PlainText);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Your verification code is: [0-9A-F]{16}$"))
                    .match(mail.message.body())
                    .hasMatch())
        << mail.message.body().toStdString();
    // The code is in the pool while its mail is still open, so it does not depend on the outcome
    // reported next.
    EXPECT_EQ(pool()->findByUserName(QStringLiteral("Ann")).verificationCode(), lastMailedCode());
    // Reports success under the tag of this mail, and only then is the client's answer due.
    m_recorder.clients().first()->finish(mail.mailTag, SmtpClientError::NoError);
    const auto success = client.client->waitFor<SendEmailAddressVerificationCodeResponse>();
    ASSERT_NE(success, nullptr);
    EXPECT_EQ(success->sendEmailAddressVerificationCodeError(), SendEmailAddressVerificationCodeError::NoError);
    EXPECT_TRUE(success->errorString().isEmpty());
    // The client went with its handler.
    EXPECT_TRUE(waitFor([&] { return m_recorder.clients().isEmpty(); }));

    // A connection error, and a display name of the options.
    engine()->serverPropertyEngine()->setSmtpServerOptions(smtpOptions(QStringLiteral("Registration desk")));
    // From here on a mail ends by itself, so requestCode() can be used.
    m_recorder.setAutomaticOutcome(SmtpClientError::ConnectionError);
    const auto failed = requestCode(client.client, QStringLiteral("Bea"), QStringLiteral("bea@example.com"));
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->sendEmailAddressVerificationCodeError(), SendEmailAddressVerificationCodeError::EmailSendingError);
    // The client is told the number of the SMTP error. Success and time-out leave this text empty.
    EXPECT_EQ(failed->errorString(), QStringLiteral("SmtpClient::ErrorCode: 1"));
    EXPECT_EQ(m_recorder.sentMails().last().message.sender().name(), QStringLiteral("Registration desk"));
    // The code stays whatever happened to its mail.
    EXPECT_TRUE(check(client.client, QStringLiteral("Bea"), QStringLiteral("bea@example.com"), lastMailedCode()));

    // Silence: the time-out answers, and the code still works.
    m_recorder.setAutomaticOutcome(std::nullopt);
    // Short enough for a test, since this request really waits it out. TearDown() restores the
    // default.
    SendEmailAddressVerificationCodeRequestHandler::setTimeoutMillisForTests(300);
    const auto timedOut = requestCode(client.client, QStringLiteral("Cid"), QStringLiteral("cid@example.com"));
    ASSERT_NE(timedOut, nullptr);
    EXPECT_EQ(timedOut->sendEmailAddressVerificationCodeError(), SendEmailAddressVerificationCodeError::TimedOut);
    EXPECT_TRUE(timedOut->errorString().isEmpty());
    // The SMTP client must go with its handler even though its mail never got a report.
    EXPECT_TRUE(waitFor([&] { return m_recorder.clients().isEmpty(); }));
    EXPECT_TRUE(check(client.client, QStringLiteral("Cid"), QStringLiteral("cid@example.com"), lastMailedCode()));
    // The code also creates the account, not just passes the check, after an answer that said
    // TimedOut.
    EXPECT_EQ(registerUser(client.client, QStringLiteral("Cid"), Password, QStringLiteral("cid@example.com"),
                           lastMailedCode()),
              UserSelfRegistrationError::NoError);
}

// A handler that has timed out must not answer a second time when the mail's outcome arrives after
// all. The test listens to the handler itself, because it has to report the outcome at the very
// moment of the first answer.
TEST_F(SelfRegistrationTest, AReportAfterTheTimeOutIsIgnored)
{
    startServer();
    setRegistration(true, true);
    engine()->serverPropertyEngine()->setSmtpServerOptions(smtpOptions());
    SendEmailAddressVerificationCodeRequestHandler::setTimeoutMillisForTests(200);
    // Not deleted here: startAndDeleteLater() below sees to that.
    auto* handler = new SendEmailAddressVerificationCodeRequestHandler(SendEmailAddressVerificationCodeRequest(
        7, QStringLiteral("Dan"), QStringLiteral("dan@example.com")));
    handler->init(-1, m_server.get(), QByteArray(), QByteArray());
    QList<int> answers;
    // Takes the place of the connection that would otherwise receive the answer.
    QObject::connect(handler, &network_message_processor_impl::RequestHandler::responseCreated, m_server.get(),
                     [&](Response* response) {
                         // The cast relies on this handler creating no other type of response. The
                         // value is read before the response is deleted.
                         answers.append(static_cast<SendEmailAddressVerificationCodeResponse*>(response)
                                            ->sendEmailAddressVerificationCodeError()
                                            .value());
                         // Whoever receives the signal owns the response.
                         delete response;
                         // The mail's report comes right behind the time-out's answer.
                         for (auto* client : m_recorder.clients())
                             client->finish(QString(), SmtpClientError::NoError);
                     });
    handler->startAndDeleteLater();
    ASSERT_TRUE(waitFor([&] { return !answers.isEmpty(); }));
    // Leaves time for a second answer to show up. Without it the test would end right after the
    // first and could not notice one.
    test_support::processEventsFor(50);
    // Comparing the whole list checks the number of answers as well as the error.
    EXPECT_EQ(answers, QList<int>({SendEmailAddressVerificationCodeError::TimedOut}));
}

// Follows pool entries through replacement, exact comparison, expiry and use. The clock is under
// the test's control, so the lifetime passes without waiting.
TEST_F(SelfRegistrationTest, ThePoolKeepsOneCodePerNameAndAddressForFiveMinutes)
{
    startServer();
    setRegistration(true, true);
    engine()->serverPropertyEngine()->setSmtpServerOptions(smtpOptions());
    m_recorder.setAutomaticOutcome(SmtpClientError::NoError);
    qint64 now = 1700000000000;
    // The pool reads the variable by reference, so raising it moves the pool's clock.
    pool()->setClock([&now] { return now; });
    const Client client = connectClient();
    const QString annAddress = QStringLiteral("ann@example.com");

    ASSERT_NE(requestCode(client.client, QStringLiteral("Ann"), QStringLiteral("first@example.com")), nullptr);
    // Kept, because lastMailedCode() moves on with the next mail.
    const QString firstCode = lastMailedCode();
    // Another address for the name replaces the entry.
    ASSERT_NE(requestCode(client.client, QStringLiteral("Ann"), annAddress), nullptr);
    const QString annCode = lastMailedCode();
    // The old code is tried with its own address, so only the replaced entry can be the reason for
    // the refusal.
    EXPECT_FALSE(check(client.client, QStringLiteral("Ann"), QStringLiteral("first@example.com"), firstCode));
    EXPECT_TRUE(check(client.client, QStringLiteral("Ann"), annAddress, annCode));
    // The name in other case is another name; so are the address and the code.
    EXPECT_FALSE(check(client.client, QStringLiteral("ann"), annAddress, annCode));
    // Exact here, whereas the check for an address already in use ignores case.
    EXPECT_FALSE(check(client.client, QStringLiteral("Ann"), QStringLiteral("ANN@example.com"), annCode));
    EXPECT_FALSE(check(client.client, QStringLiteral("Ann"), annAddress, annCode.toLower()));

    // The same address for another name replaces it too.
    ASSERT_NE(requestCode(client.client, QStringLiteral("Eve"), QStringLiteral("eve@example.com")), nullptr);
    const QString eveCode = lastMailedCode();
    ASSERT_NE(requestCode(client.client, QStringLiteral("Fay"), QStringLiteral("eve@example.com")), nullptr);
    // Fay asked with Eve's address, so Eve's entry went although her name was not used again. An
    // entry is unique by name and also by address.
    EXPECT_TRUE(pool()->findByUserName(QStringLiteral("Eve")).isNull());
    EXPECT_FALSE(check(client.client, QStringLiteral("Eve"), QStringLiteral("eve@example.com"), eveCode));
    EXPECT_TRUE(check(client.client, QStringLiteral("Fay"), QStringLiteral("eve@example.com"), lastMailedCode()));

    // At the end of its lifetime a code is still valid; a millisecond later the service drops it.
    now += EmailAddressVerificationDataPool::LifetimeMillis;
    // Called directly, so that a clean-up has certainly run at the exact end of the lifetime. An
    // age equal to LifetimeMillis must survive it.
    pool()->service();
    EXPECT_TRUE(check(client.client, QStringLiteral("Ann"), annAddress, annCode));
    now += 1;
    // No direct call this time: the pool's own regular clean-up has to remove the entry, and real
    // time passes for that, hence the limit of three seconds.
    EXPECT_TRUE(waitFor([&] { return pool()->findByUserName(QStringLiteral("Ann")).isNull(); }, 3000));
    // An expired code gets the same answer as a wrong one.
    EXPECT_EQ(registerUser(client.client, QStringLiteral("Ann"), Password, annAddress, annCode),
              UserSelfRegistrationError::EmailAddressVerificationFailed);

    // A registration leaves the code in the pool, and the name taken.
    ASSERT_NE(requestCode(client.client, QStringLiteral("Gus"), QStringLiteral("gus@example.com")), nullptr);
    const QString gusCode = lastMailedCode();
    EXPECT_EQ(registerUser(client.client, QStringLiteral("Gus"), Password, QStringLiteral("gus@example.com"), gusCode),
              UserSelfRegistrationError::NoError);
    EXPECT_TRUE(check(client.client, QStringLiteral("Gus"), QStringLiteral("gus@example.com"), gusCode));
    // The code is still good, as the line before shows, but the name is checked first and now
    // belongs to an account.
    EXPECT_EQ(registerUser(client.client, QStringLiteral("Gus"), Password, QStringLiteral("gus@example.com"), gusCode),
              UserSelfRegistrationError::InvalidUserName);
    // One pool per server.
    EXPECT_EQ(EmailAddressVerificationDataPool::instance(m_server.get()), pool());
    // Counts the server's child objects, to show that repeated lookups have not created a second
    // pool.
    EXPECT_EQ(m_server->findChildren<EmailAddressVerificationDataPool*>().size(), 1);
}

// Sends the three secrets through the server once and then searches what was logged.
TEST_F(SelfRegistrationTest, NoCodeOrPasswordReachesTheLog)
{
    // Declared before the server starts, so that messages from the start-up are searched too.
    LogCapture log;
    startServer();
    const Client admin = connectClient(1);
    // Sent over the protocol, while other tests set these options on the engine, so that the SMTP
    // password passes through request handling as well.
    admin.client->send(SetSmtpServerOptionsRequest(Request::nextRequestId(), smtpOptions()));
    ASSERT_NE(admin.client->waitFor<SetSmtpServerOptionsResponse>(), nullptr);
    setRegistration(true, true);
    m_recorder.setAutomaticOutcome(SmtpClientError::NoError);
    const Client client = connectClient();
    ASSERT_NE(requestCode(client.client, QStringLiteral("Hal"), QStringLiteral("hal@example.com")), nullptr);
    const QString code = lastMailedCode();
    // The search below means something only with a complete code in hand.
    ASSERT_EQ(code.size(), 16);
    EXPECT_TRUE(check(client.client, QStringLiteral("Hal"), QStringLiteral("hal@example.com"), code));
    EXPECT_EQ(registerUser(client.client, QStringLiteral("Hal"), Password, QStringLiteral("hal@example.com"), code),
              UserSelfRegistrationError::NoError);
    // With an empty log the search would pass without having checked anything.
    EXPECT_GT(log.count(), 0);
    for (const QString& secret : {code, Password, SmtpPassword})
        EXPECT_FALSE(log.contains(secret)) << secret.toStdString();
}

// Two registrations for the same name are both held in their password hash. Neither account exists
// when they arrive, so both pass the first check of the name, and it has to be checked again after
// the hash.
TEST_F(SelfRegistrationTest, TheHashRunsOnThePoolAndANameTakenMeanwhileRefusesTheLaterAccount)
{
    // Gains one permit for each hash that has reached the hook.
    QSemaphore entered;
    // Each hash takes one permit from here before it goes on, so the test decides when it may
    // finish.
    QSemaphore release;
    // Filled without a lock. The second request is sent only after the first hash has signalled,
    // which comes after its append, so the two appends cannot overlap.
    QList<QThread*> hashThreads;
    // Lets a hash still held after a failed assertion go.
    const std::shared_ptr<void> unhook(nullptr, [&](void*) {
        // Far more permits than the two hashes need, so none stays blocked. The deleter runs at
        // the end of the scope even though the pointer is null, and before the semaphores declared
        // above are destroyed.
        release.release(64);
        // The hook uses local variables of this test, so it may be removed only when no task is
        // running it any more.
        QThreadPool::globalInstance()->waitForDone(RegistrationTimeoutMs);
        DirectoryServerPasswordHashTask::setBeforeHashHookForTests(nullptr);
    });
    // Runs on the thread that hashes: it notes the thread, signals its arrival and blocks until
    // the test gives a permit.
    DirectoryServerPasswordHashTask::setBeforeHashHookForTests([&] {
        hashThreads.append(QThread::currentThread());
        entered.release();
        release.acquire();
    });
    startServer();
    // Without verification the requests need neither an address nor a code.
    setRegistration(true, false);
    const Client first = connectClient();
    const Client second = connectClient();
    first.client->send(UserSelfRegistrationRequest(Request::nextRequestId(), QStringLiteral("Ivy"), Password,
                                                   QString(), QString()));
    // Polled rather than awaited with acquire(), so that the test fails after a time instead of
    // hanging if no hash starts.
    ASSERT_TRUE(waitFor([&] { return entered.tryAcquire(); }));
    // The loop goes on serving while the hash is held.
    first.client->send(TcpPingRequest(Request::nextRequestId(), 1000, 0));
    EXPECT_NE(first.client->waitFor<TcpPingResponse>(), nullptr);
    second.client->send(UserSelfRegistrationRequest(Request::nextRequestId(), QStringLiteral("Ivy"), Password,
                                                    QString(), QString()));
    // The second request has come as far as the hash, so its name was still free. Both hashes are
    // now held at once, which takes two pool threads.
    ASSERT_TRUE(waitFor([&] { return entered.tryAcquire(); }));

    // One permit ends one hash; the other stays held until the first answer is in, so the two
    // accounts are not created side by side.
    release.release();
    const auto created = first.client->waitFor<UserSelfRegistrationResponse>(RegistrationTimeoutMs);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->userSelfRegistrationError(), UserSelfRegistrationError::NoError);
    release.release();
    const auto refused = second.client->waitFor<UserSelfRegistrationResponse>(RegistrationTimeoutMs);
    ASSERT_NE(refused, nullptr);
    // The same answer as for a name taken from the start, not the database error that a failed
    // insert gives.
    EXPECT_EQ(refused->userSelfRegistrationError(), UserSelfRegistrationError::InvalidUserName);

    // The list is written on the pool's threads, so it is read only after they have finished.
    QThreadPool::globalInstance()->waitForDone(RegistrationTimeoutMs);
    ASSERT_EQ(hashThreads.size(), 2);
    for (QThread* thread : hashThreads)
        EXPECT_NE(thread, QThread::currentThread());
}

}  // namespace
