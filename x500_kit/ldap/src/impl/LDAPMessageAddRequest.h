/*
 * Declares the add request, which holds the DN and attributes as members and encodes them each
 * time toAsn1Args is called.
 */
#pragma once

#include "LDAPMessage.h"
#include "LdapAttribute.h"

#include <QList>
#include <QString>

namespace ldap_impl {

class LDAPMessageAddRequest : public LDAPMessage
{
public:
    LDAPMessageAddRequest(qint32 messageId, const QString& dn, const QList<LdapAttribute>& attributes);

    Asn1ArgList toAsn1Args() const override;

private:
    QString m_dn;
    QList<LdapAttribute> m_attributes;
};

}  // namespace ldap_impl
