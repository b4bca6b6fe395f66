/*
 * Formats a result as one line of text, inserting the server's strings unescaped.
 */
#include "LdapResult.h"

QString LdapResult::toString() const
{
    return QStringLiteral("m_code=") + m_code.displayName() + QStringLiteral(", m_dn=") + m_matchedDn
        + QStringLiteral(", m_diagnosticMessage=") + m_diagnosticMessage;
}
