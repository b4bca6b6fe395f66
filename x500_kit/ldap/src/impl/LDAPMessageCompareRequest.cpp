/*
 * Builds the contents of a compare request: the DN, then a sequence pairing the attribute name
 * with the value to test. The nesting matters, since the protocol expects two elements here, not
 * three.
 */
#include "LDAPMessageCompareRequest.h"

namespace ldap_impl {

LDAPMessageCompareRequest::LDAPMessageCompareRequest(qint32 messageId, const QString& dn, const QString& attributeName,
                                                     const LdapAttributeValue& value)
    : LDAPMessage(CompareRequest, messageId)
    , m_dn(dn)
    , m_attributeName(attributeName)
    , m_value(value)
{
}

Asn1ArgList LDAPMessageCompareRequest::toAsn1Args() const
{
    Asn1ArgList assertion;
    assertion.appendOctetString(m_attributeName);
    assertion.appendOctetString(m_value.toByteArray());
    Asn1ArgList args;
    args.appendOctetString(m_dn);
    args.appendSequence(assertion);
    return args;
}

}  // namespace ldap_impl
