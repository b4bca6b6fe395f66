#pragma once

#include <QHostAddress>
#include <QObject>
#include <QString>
#include <functional>

class CalyteServer;

// The password check of a login, native or Web API, through the server's PasswordCheckThrottle
// (which queues it by its source address) and on the global thread pool. Main thread only.
class ThrottledPasswordCheck
{
public:
    enum Result {
        Valid,
        Invalid,
        // Answered as overload, without a check: the account is held back from the source after
        // repeated failures for longer than a check may wait (retryAfterSeconds()).
        Delayed,
        // Answered as a server error, without a check: too many checks wait.
        Overloaded,
    };
    using Done = std::function<void(Result)>;

    // An empty stored hash (no such account) is checked against a fixed dummy hash, so that an
    // unknown name costs what a known one does, and gives Invalid. An account that gave its right
    // password from the source before waits in the throttle's lane served first; a right password
    // makes the pair known. The connection key orders the
    // checks of one connection; empty for none. The connection object stands for that connection
    // while the check waits, its deletion meaning the connection has gone; null with a key when it
    // has gone already. A check whose connection has gone is answered Overloaded without a hash,
    // to nobody. done runs within the call for Delayed and Overloaded at once, else later, unless
    // the receiver has gone. Failed and refused checks are logged, rate-limited per kind.
    static void start(CalyteServer* server, const QString& connectionKey, QObject* connection, const QString& userName,
                      const QHostAddress& source, const QString& password, const QString& storedHash,
                      QObject* receiver, const Done& done);

    // How long a login of the name from the source is still held back, in whole seconds rounded
    // up; 0 when it is not.
    static int retryAfterSeconds(CalyteServer* server, const QString& userName, const QHostAddress& source);

    enum class Failure { WrongPassword, UnknownName, Delayed, Overloaded, TimedOut };
    // The warning of a failed or refused login, rate-limited per kind; start() writes its own,
    // the directory's logins call it.
    static void logFailure(Failure failure, const QString& userName, const QString& source);
    // The line of a login that succeeded, at info level and rate-limited.
    static void logSuccess(const QString& userName, const QHostAddress& source);

    // The address a login is taken to come from: the peer's, or the one tests set (null: the peer's).
    static QHostAddress sourceOf(const QHostAddress& peerAddress);
    static void setSourceAddressForTests(const QHostAddress& address);
};
