/*
 * Declares the compare request, which keeps the value in its LdapAttributeValue form and converts
 * it to bytes only when toAsn1Args runs.
 */
#pragma once

#include "LDAPMessage.h"
#include "LdapAttributeValue.h"

#include <QString>

namespace ldap_impl {

class LDAPMessageCompareRequest : public LDAPMessage
{
public:
    LDAPMessageCompareRequest(qint32 messageId, const QString& dn, const QString& attributeName,
                              const LdapAttributeValue& value);

    Asn1ArgList toAsn1Args() const override;

private:
    QString m_dn;
    QString m_attributeName;
    LdapAttributeValue m_value;
};

}  // namespace ldap_impl
