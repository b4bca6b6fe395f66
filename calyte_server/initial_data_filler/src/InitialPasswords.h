#pragma once

#include <QString>

namespace initial_data_filler_impl {

// The passwords the first-start accounts get. Each is a setting read from the environment at
// start; a variable that is not set, or set to an empty text, keeps the default.
//   CALYTE_INITIAL_ADMIN_PASSWORD   "tovix"  the administrator (also the test data's "admin")
//   CALYTE_INITIAL_BOB_PASSWORD     "qeb"    the demonstration account "bob"
//   CALYTE_INITIAL_ALICE_PASSWORD   "morna"  the demonstration account "alice"
class InitialPasswords
{
public:
    // The defaults.
    InitialPasswords();

    static InitialPasswords fromEnvironment();

    const QString& admin() const { return m_admin; }
    const QString& bob() const { return m_bob; }
    const QString& alice() const { return m_alice; }

private:
    QString m_admin;
    QString m_bob;
    QString m_alice;
};

}  // namespace initial_data_filler_impl
