#pragma once

#include "LDAPMessage.h"

#include <QString>

namespace ldap_impl {

// Written in primitive form: 4A, the length and the DN's UTF-8 bytes.
class LDAPMessageDeleteRequest : public LDAPMessage
{
public:
    LDAPMessageDeleteRequest(qint32 messageId, const QString& dn);

    QByteArray toByteArray() const override;
    Asn1Tag toAsn1Tag() const override;
    Asn1ArgList toAsn1Args() const override;

    const QString& dn() const { return m_dn; }

private:
    QString m_dn;
};

}  // namespace ldap_impl
