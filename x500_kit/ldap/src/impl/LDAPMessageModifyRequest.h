/*
 * Declares the modify request, which stores the DN and the list of changes and encodes one change
 * at a time through a static helper that needs no message.
 */
#pragma once

#include "LDAPMessage.h"
#include "LdapModifyOption.h"

#include <QList>
#include <QString>

namespace ldap_impl {

class LDAPMessageModifyRequest : public LDAPMessage
{
public:
    LDAPMessageModifyRequest(qint32 messageId, const QString& dn, const QList<LdapModifyOption>& options);

    Asn1ArgList toAsn1Args() const override;
    // The operation and the SEQUENCE of the attribute.
    static Asn1ArgList modifyOptionToAsn1Args(const LdapModifyOption& option);

private:
    QString m_dn;
    QList<LdapModifyOption> m_options;
};

}  // namespace ldap_impl
