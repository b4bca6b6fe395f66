/*
 * Declares the bind request; the DN can be read back, while the password has no accessor and is
 * only encoded.
 */
#pragma once

#include "LDAPMessage.h"

#include <QString>

namespace ldap_impl {

// A simple bind, protocol version 3.
class LDAPMessageBindRequest : public LDAPMessage
{
public:
    LDAPMessageBindRequest(qint32 messageId, const QString& dn, const QString& password);

    Asn1ArgList toAsn1Args() const override;

    const QString& dn() const { return m_dn; }

private:
    QString m_dn;
    QString m_password;
};

}  // namespace ldap_impl
