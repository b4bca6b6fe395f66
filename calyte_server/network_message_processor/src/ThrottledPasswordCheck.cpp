#include "ThrottledPasswordCheck.h"

#include "CalyteServer.h"
#include "LoginPasswordCheckTask.h"
#include "PasswordCheckThrottle.h"

#include <QPointer>

using network_message_processor_impl::LoginPasswordCheckTask;

namespace {

// The hash of a random text nobody knows, in the form and cost of the stored ones.
const QString DummyPasswordHash =
    QStringLiteral("$scrypt$ln=13,r=8,p=1$QfrR4nmdmbJ2ghg6969C7Q$h//Ma+UYQ7SidDz+tjoXFQetlt/hcSI9x+yeH6uaVho");

QHostAddress& sourceAddressForTests()
{
    static QHostAddress address;
    return address;
}

}  // namespace

void ThrottledPasswordCheck::start(CalyteServer* server, const QString& connectionKey, const QString& userName,
                                   const QHostAddress& source, const QString& password, const QString& storedHash,
                                   QObject* receiver, const Done& done)
{
    PasswordCheckThrottle* throttle = server->passwordCheckThrottle();
    // "Admin" and "admin" reach one account.
    const QString account = userName.toLower();
    const QString sourceText = source.toString();
    const bool isKnown = !storedHash.isEmpty();
    const QString hash = isKnown ? storedHash : DummyPasswordHash;
    const QPointer<QObject> guard(receiver);
    const auto admission = throttle->submit(connectionKey, account, sourceText, [=] {
        auto* task = new LoginPasswordCheckTask(password, hash);
        QObject::connect(task, &LoginPasswordCheckTask::finished, throttle, [=](bool isPasswordValid) {
            const bool isValid = isKnown && isPasswordValid;
            // The record first: the answer may bring the next attempt at once.
            throttle->finish(connectionKey, account, sourceText,
                             isValid ? PasswordCheckThrottle::Outcome::Valid : PasswordCheckThrottle::Outcome::Invalid);
            if (!guard.isNull())
                done(isValid ? Valid : Invalid);
        });
        task->start();
    });
    if (admission == PasswordCheckThrottle::Admission::Delayed)
        done(Delayed);
    else if (admission == PasswordCheckThrottle::Admission::Overloaded)
        done(Overloaded);
}

QHostAddress ThrottledPasswordCheck::sourceOf(const QHostAddress& peerAddress)
{
    return sourceAddressForTests().isNull() ? peerAddress : sourceAddressForTests();
}

void ThrottledPasswordCheck::setSourceAddressForTests(const QHostAddress& address)
{
    sourceAddressForTests() = address;
}
