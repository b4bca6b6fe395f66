/*
 * Supplies the initial passwords, starting from the built-in values and letting environment
 * variables replace them one by one. A default-constructed object is both the starting point of
 * fromEnvironment() and the table behind builtInDefault(), so a changed default reaches both.
 */
#include "InitialPasswords.h"

#include "LogRateLimiter.h"

#include <QDebug>

namespace {

// Leaves *value untouched unless the variable holds a non-empty text, so the caller must have put
// the default there first.
void readVariable(const char* variable, QString* value)
{
    if (!qEnvironmentVariableIsSet(variable))
        return;
    const QString text = qEnvironmentVariable(variable);
    if (text.isEmpty()) {
        // An empty password would let anybody in.
        qWarning().nospace() << variable << " is empty; the default initial password is kept";
        return;
    }
    *value = text;
}

}  // namespace

InitialPasswords::InitialPasswords()
    : m_admin(QStringLiteral("tovix"))
    , m_bob(QStringLiteral("qeb"))
    , m_alice(QStringLiteral("morna"))
{
}

InitialPasswords InitialPasswords::fromEnvironment()
{
    InitialPasswords passwords;
    readVariable("CALYTE_INITIAL_ADMIN_PASSWORD", &passwords.m_admin);
    readVariable("CALYTE_INITIAL_BOB_PASSWORD", &passwords.m_bob);
    readVariable("CALYTE_INITIAL_ALICE_PASSWORD", &passwords.m_alice);
    return passwords;
}

QStringList InitialPasswords::firstStartUserNames()
{
    return {QStringLiteral("admin"), QStringLiteral("bob"), QStringLiteral("alice")};
}

QString InitialPasswords::builtInDefault(const QString& userName)
{
    const InitialPasswords defaults;
    // The comparison is case-sensitive. A name added to firstStartUserNames() needs a branch here
    // too, or it gets the empty text.
    if (userName == QLatin1String("admin"))
        return defaults.admin();
    if (userName == QLatin1String("bob"))
        return defaults.bob();
    if (userName == QLatin1String("alice"))
        return defaults.alice();
    return QString();
}

bool InitialPasswords::isBuiltInDefault(const QString& userName, const QString& password)
{
    const QString builtIn = builtInDefault(userName);
    // An unknown name yields an empty default, which would equal an empty password: without the
    // first test, "carol" with "" would count as a match.
    return !builtIn.isEmpty() && password == builtIn;
}

QString InitialPasswords::remedyText()
{
    return QStringLiteral("change it with --change-password --username NAME --password NEW, or in a client; "
                          "a new server takes other initial passwords from CALYTE_INITIAL_ADMIN_PASSWORD, "
                          "CALYTE_INITIAL_BOB_PASSWORD and CALYTE_INITIAL_ALICE_PASSWORD");
}

QString InitialPasswords::refusedLoginText(const QString& userName, const QString& address)
{
    // Both values go into one arg() call, so a "%2" inside the user name is not taken for a
    // placeholder.
    return QStringLiteral("Login of \"%1\" from %2 refused: the account still has its built-in default password, "
                          "which logs in only from a loopback address; ")
               .arg(userName, address)
           + remedyText();
}

void InitialPasswords::warnOfRefusedLogin(const QString& userName, const QString& address)
{
    // Static, so all names and addresses share one limit.
    static LogRateLimiter limiter(QStringLiteral("Logins on a built-in default password from afar"));
    if (limiter.allow())
        qWarning().noquote() << refusedLoginText(userName, address);
}
