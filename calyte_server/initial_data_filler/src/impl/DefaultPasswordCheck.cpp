/*
 * Carries the password check from the server to a pool thread and back. start() copies the account
 * data, run() does the slow verification on those copies alone, and the checked signal hands the
 * matching ids to onChecked(), which reads and updates the users through the engine again.
 */
#include "DefaultPasswordCheck.h"

#include "CalyteServer.h"
#include "Engine.h"
#include "InitialPasswords.h"
#include "User.h"
#include "UserEngine.h"

#include <QDateTime>
#include <QDebug>
#include <QThreadPool>
#include <openssl/crypto.h>

namespace initial_data_filler_impl {

DefaultPasswordCheck::DefaultPasswordCheck(const QList<Account>& accounts)
    : m_accounts(accounts)
{
    // The pool deletes the check after run() returns. The queued call has its own copy of the ids,
    // so it does not need the sender any more.
    setAutoDelete(true);
}

void DefaultPasswordCheck::start(CalyteServer* server)
{
    QList<Account> accounts;
    for (const QString& userName : InitialPasswords::firstStartUserNames()) {
        const User user = server->engine()->userEngine()->findUserByUserName(userName);
        if (!user.isNull() && !user.properties().isUserFromDirectoryServer())
            accounts.append({user.userId(), user.userName(), user.passwordHash()});
    }
    if (accounts.isEmpty())
        return;
    auto* check = new DefaultPasswordCheck(accounts);
    // Connected before the check is handed to the pool, since run() may emit at once. With the
    // server as context object the lambda runs in the server's thread, and not at all once the
    // server is destroyed.
    connect(check, &DefaultPasswordCheck::checked, server,
            [server](const QList<qint64>& userIds) { onChecked(server, userIds); });
    QThreadPool::globalInstance()->start(check);
}

void DefaultPasswordCheck::run()
{
    QList<qint64> onDefault;
    for (const Account& account : m_accounts) {
        if (User::verifyPassword(InitialPasswords::builtInDefault(account.userName), account.passwordHash))
            onDefault.append(account.userId);
    }
    // The pool thread gives its OpenSSL state back now, before OpenSSL's clean-up at exit.
    OPENSSL_thread_stop();
    emit checked(onDefault);
}

void DefaultPasswordCheck::onChecked(CalyteServer* server, const QList<qint64>& userIdsOnDefault)
{
    UserEngine* userEngine = server->engine()->userEngine();
    QStringList names;
    for (const qint64 userId : userIdsOnDefault) {
        // Read afresh, because the server may have worked on since start(); an account deleted
        // meanwhile is skipped.
        const User user = userEngine->findUserByUserId(userId);
        if (user.isNull())
            continue;
        names.append(QLatin1Char('"') + user.userName() + QLatin1Char('"'));
        // An account already flagged is still named in the warning but needs no second write.
        if (user.properties().isUserForcedToChangeItsPassword())
            continue;
        UserProperties properties = user.properties();
        properties.setUserForcedToChangeItsPassword(true);
        // A hosted-mode administrator keeps its time 0, which lets the control server replace it.
        const qint64 modified = user.lastModifiedUtcMillis() == 0 ? 0 : QDateTime::currentMSecsSinceEpoch();
        // The user is rebuilt whole, so the unchanged fields must be carried over; the stored hash
        // is passed on as it is, not hashed again.
        userEngine->updateUser(User(user.userId(), user.userName(), user.passwordHash(), user.status(), user.isAdmin(),
                                    properties, user.createdUtcMillis(), modified));
    }
    if (names.isEmpty())
        return;
    qWarning().noquote() << QStringLiteral("These accounts still have their built-in default passwords and log in "
                                           "only from a loopback address: %1; ")
                                    .arg(names.join(QStringLiteral(", ")))
                                + InitialPasswords::remedyText();
}

}  // namespace initial_data_filler_impl
