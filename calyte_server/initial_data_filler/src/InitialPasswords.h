#pragma once

#include <QString>
#include <QStringList>

// The passwords the first-start accounts get. Each is a setting read from the environment at
// start; a variable that is not set, or set to an empty text, keeps the default.
//   CALYTE_INITIAL_ADMIN_PASSWORD   "tovix"  the administrator (also the test data's "admin")
//   CALYTE_INITIAL_BOB_PASSWORD     "qeb"    the demonstration account "bob"
//   CALYTE_INITIAL_ALICE_PASSWORD   "morna"  the demonstration account "alice"
// The defaults are known to everybody who has the program: an account still on its default gets
// asked for a new password and logs in only from a loopback address.
class InitialPasswords
{
public:
    // The defaults.
    InitialPasswords();

    static InitialPasswords fromEnvironment();

    const QString& admin() const { return m_admin; }
    const QString& bob() const { return m_bob; }
    const QString& alice() const { return m_alice; }

    // The names of the first-start accounts, in the order they are made.
    static QStringList firstStartUserNames();
    // The built-in default of the first-start account of that name; empty for every other name.
    static QString builtInDefault(const QString& userName);
    // True when the password is the built-in default of the first-start account of that name
    // (a plain comparison of the typed text: stored hashes are salted).
    static bool isBuiltInDefault(const QString& userName, const QString& password);
    // What the start-up and refusal lines tell the operator to do.
    static QString remedyText();
    // The warning line of a login on a built-in default from an address other than loopback.
    static QString refusedLoginText(const QString& userName, const QString& address);
    // Writes that line, rate-limited: whoever knows a default password may try it from afar.
    static void warnOfRefusedLogin(const QString& userName, const QString& address);

private:
    QString m_admin;
    QString m_bob;
    QString m_alice;
};
