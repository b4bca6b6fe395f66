/*
 * Runs a login's password check through the server's throttle and reports one Result. start()
 * hands the throttle two callbacks: one hashes the password in a task and records the outcome, the
 * other answers a check that was dropped while it waited. Refusals at submission are answered
 * within the call. The account is keyed by the lower-case name and the source by its address text,
 * and retryAfterSeconds() must build the same keys to find the same delay.
 */
#include "ThrottledPasswordCheck.h"

#include "CalyteServer.h"
#include "LogRateLimiter.h"
#include "LoginPasswordCheckTask.h"
#include "PasswordCheckThrottle.h"

#include <QDebug>
#include <QPointer>
#include <iterator>

using network_message_processor_impl::LoginPasswordCheckTask;

namespace {

// The hash of a random text nobody knows, in the form and cost of the stored ones.
const QString DummyPasswordHash =
    QStringLiteral("$scrypt$ln=13,r=8,p=1$QfrR4nmdmbJ2ghg6969C7Q$h//Ma+UYQ7SidDz+tjoXFQetlt/hcSI9x+yeH6uaVho");

QHostAddress& sourceAddressForTests()
{
    // Built on first use and returned by reference, so that the setter writes the very object
    // sourceOf() reads.
    static QHostAddress address;
    return address;
}

// The typed name as a log line may show it: on one line, of a bounded length.
QString shownName(const QString& userName)
{
    const qsizetype MaxShownLength = 100;
    // Cut before the replacement, which bounds the loop too: a name of 150 characters shows as its
    // first 100 and three dots.
    QString shown = userName.left(MaxShownLength);
    for (QChar& c : shown) {
        // A line feed is Other_Control and U+2028 is Separator_Line; either could otherwise make
        // one login look like two log lines.
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Separator_Line
            || category == QChar::Separator_Paragraph)
            c = QLatin1Char('?');
    }
    if (userName.size() > MaxShownLength)
        shown += QStringLiteral("...");
    return shown;
}

}  // namespace

void ThrottledPasswordCheck::start(CalyteServer* server, const QString& connectionKey, QObject* connection,
                                   const QString& userName, const QHostAddress& source, const QString& password,
                                   const QString& storedHash, QObject* receiver, const Done& done)
{
    // Nobody would read the answer.
    if (!connectionKey.isEmpty() && connection == nullptr) {
        // The throttle has not been touched yet, so such an attempt neither waits in it nor is
        // logged.
        done(Overloaded);
        return;
    }
    PasswordCheckThrottle* throttle = server->passwordCheckThrottle();
    // "Admin" and "admin" reach one account.
    const QString account = userName.toLower();
    const QString sourceText = source.toString();
    const bool hasAccount = !storedHash.isEmpty();
    const QString hash = hasAccount ? storedHash : DummyPasswordHash;
    // Tells at answer time whether the receiver still lives; done may refer to it and must not run
    // once it has gone.
    const QPointer<QObject> guard(receiver);
    PasswordCheckThrottle::Check check;
    check.connectionKey = connectionKey;
    check.account = account;
    check.source = sourceText;
    check.connection = connection;
    check.hasConnection = connection != nullptr;
    // An unknown name is not looked up and is never marked as known.
    check.isKnown = hasAccount && server->isKnownLoginSource(account, sourceText);
    // Captures by value, since the check may start long after this call and its reference
    // parameters have ended.
    check.start = [=](qint64 startedAtMs) {
        auto* task = new LoginPasswordCheckTask(password, hash);
        // The context object is the throttle and not the receiver, so a check whose receiver has
        // gone is still recorded and logged; only the answer is left out.
        QObject::connect(task, &LoginPasswordCheckTask::finished, throttle, [=](bool isPasswordValid) {
            // Without an account the result is Invalid even if the password happened to match the
            // dummy hash.
            const bool isValid = hasAccount && isPasswordValid;
            // The record first: the answer may bring the next attempt at once.
            throttle->finish(connectionKey, account, sourceText,
                             isValid ? PasswordCheckThrottle::Outcome::Valid : PasswordCheckThrottle::Outcome::Invalid,
                             startedAtMs);
            // The throttle, the receiver, is the server's: the server is there.
            if (isValid)
                server->addKnownLoginSource(account, sourceText);
            if (!isValid)
                logFailure(hasAccount ? Failure::WrongPassword : Failure::UnknownName, userName, sourceText);
            if (!guard.isNull())
                done(isValid ? Valid : Invalid);
        });
        task->start();
    };
    // Runs instead of check.start for a check that was queued and then given up; nothing is hashed
    // and finish() is not called.
    check.skip = [=](PasswordCheckThrottle::Skip skip) {
        switch (skip) {
        case PasswordCheckThrottle::Skip::Delayed:
            logFailure(Failure::Delayed, userName, sourceText);
            break;
        case PasswordCheckThrottle::Skip::TimedOut:
            logFailure(Failure::TimedOut, userName, sourceText);
            break;
        case PasswordCheckThrottle::Skip::PushedOut:
            logFailure(Failure::Overloaded, userName, sourceText);
            break;
        // Not logged, as the requester left by itself; a receiver that is still there gets
        // Overloaded below.
        case PasswordCheckThrottle::Skip::ConnectionGone:
            break;
        }
        if (!guard.isNull())
            done(skip == PasswordCheckThrottle::Skip::Delayed ? Delayed : Overloaded);
    };
    // With any other admission the answer is left to the callbacks above. The two refusals answer
    // here, without the guard, because the receiver cannot have gone within the call.
    const auto admission = throttle->submit(check);
    if (admission == PasswordCheckThrottle::Admission::Delayed) {
        logFailure(Failure::Delayed, userName, sourceText);
        done(Delayed);
    } else if (admission == PasswordCheckThrottle::Admission::Overloaded) {
        logFailure(Failure::Overloaded, userName, sourceText);
        done(Overloaded);
    }
}

int ThrottledPasswordCheck::retryAfterSeconds(CalyteServer* server, const QString& userName, const QHostAddress& source)
{
    const qint64 leftMs = server->passwordCheckThrottle()->delayLeftMs(userName.toLower(), source.toString());
    // Rounds up, so that a client waiting this long does not come back too early: 1500 ms gives
    // 2499 / 1000 = 2, 1000 ms gives 1, and 0 stays 0.
    return int((leftMs + 999) / 1000);
}

void ThrottledPasswordCheck::logFailure(Failure failure, const QString& userName, const QString& source)
{
    // One row a Failure, in its order: the limiter's kind and the line's ending.
    struct Line
    {
        LogRateLimiter limiter;
        const char* what;
    };
    // Static, because each limiter has to remember earlier calls; one kind of failure does not use
    // up the allowance of another.
    static Line lines[] = {
        {LogRateLimiter(QStringLiteral("Logins with a wrong password")), "failed: wrong password"},
        {LogRateLimiter(QStringLiteral("Logins of an unknown name")), "failed: no such user"},
        {LogRateLimiter(QStringLiteral("Logins held back")), "refused: held back after repeated failures"},
        {LogRateLimiter(QStringLiteral("Logins refused")), "refused: too many password checks wait"},
        {LogRateLimiter(QStringLiteral("Logins refused after waiting")), "refused: its password check waited too long"},
    };
    // Catches a missing or surplus row only. Two rows in the wrong order would still compile and
    // log the wrong text.
    static_assert(std::size(lines) == std::size_t(Failure::TimedOut) + 1, "a line for every Failure");
    Line& line = lines[int(failure)];
    if (line.limiter.allow())
        qWarning().noquote() << QStringLiteral("Login of \"%1\" from %2 ").arg(shownName(userName), source)
                                    + QLatin1String(line.what);
}

void ThrottledPasswordCheck::logSuccess(const QString& userName, const QHostAddress& source)
{
    static LogRateLimiter limiter(QStringLiteral("Successful logins"));
    if (limiter.allow())
        qInfo().noquote() << QStringLiteral("Login of \"%1\" from %2 succeeded").arg(shownName(userName), source.toString());
}

QHostAddress ThrottledPasswordCheck::sourceOf(const QHostAddress& peerAddress)
{
    // A null address means that no test has set one; setting a null address restores the peer's.
    return sourceAddressForTests().isNull() ? peerAddress : sourceAddressForTests();
}

void ThrottledPasswordCheck::setSourceAddressForTests(const QHostAddress& address)
{
    sourceAddressForTests() = address;
}
