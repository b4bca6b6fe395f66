#include "InitialPasswords.h"

#include <QDebug>

namespace initial_data_filler_impl {

namespace {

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

}  // namespace initial_data_filler_impl
