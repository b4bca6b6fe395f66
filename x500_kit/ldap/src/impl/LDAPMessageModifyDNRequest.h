#pragma once

#include "LDAPMessage.h"

#include <QString>

namespace ldap_impl {

class LDAPMessageModifyDNRequest : public LDAPMessage
{
public:
    // An empty new superior keeps the entry under its parent.
    LDAPMessageModifyDNRequest(qint32 messageId, const QString& dn, const QString& newRdn, bool deleteOldRdn,
                               const QString& newSuperior);

    Asn1ArgList toAsn1Args() const override;

private:
    QString m_dn;
    QString m_newRdn;
    bool m_deleteOldRdn;
    QString m_newSuperior;
};

}  // namespace ldap_impl
