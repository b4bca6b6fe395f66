/*
 * Builds the contents of an add request: the DN, then one sequence holding a nested sequence per
 * attribute in list order. LDAPMessage supplies the message id and operation header around them.
 */
#include "LDAPMessageAddRequest.h"

#include "LDAPUtils.h"

namespace ldap_impl {

LDAPMessageAddRequest::LDAPMessageAddRequest(qint32 messageId, const QString& dn, const QList<LdapAttribute>& attributes)
    : LDAPMessage(AddRequest, messageId)
    , m_dn(dn)
    , m_attributes(attributes)
{
}

Asn1ArgList LDAPMessageAddRequest::toAsn1Args() const
{
    Asn1ArgList attributes;
    for (const LdapAttribute& attribute : m_attributes)
        attributes.appendSequence(LDAPUtils::asn1ArgsFromLDAPAttribute(attribute));
    Asn1ArgList args;
    args.appendOctetString(m_dn);
    args.appendSequence(attributes);
    return args;
}

}  // namespace ldap_impl
