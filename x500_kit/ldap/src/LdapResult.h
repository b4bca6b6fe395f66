#pragma once

#include "LdapResultCode.h"

#include <QString>

// The LDAPResult of a response: result code, matched DN and diagnostic message.
class LdapResult
{
public:
    // The null result: code Other, empty texts.
    LdapResult() = default;
    LdapResult(const LdapResultCode& code, const QString& matchedDn, const QString& diagnosticMessage)
        : m_isNull(false)
        , m_code(code)
        , m_matchedDn(matchedDn)
        , m_diagnosticMessage(diagnosticMessage)
    {
    }

    bool isNull() const { return m_isNull; }
    const LdapResultCode& code() const { return m_code; }
    const QString& matchedDn() const { return m_matchedDn; }
    const QString& diagnosticMessage() const { return m_diagnosticMessage; }

    // "m_code=Success (0), m_dn=..., m_diagnosticMessage=...", the form of the bind error log.
    QString toString() const;

private:
    bool m_isNull = true;
    LdapResultCode m_code = LdapResultCode::Other;
    QString m_matchedDn;
    QString m_diagnosticMessage;
};
