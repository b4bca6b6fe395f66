/*
 * Encodes a delete request, whose operation is the bare DN under a primitive tag instead of a
 * constructed one around elements.
 */
#include "LDAPMessageDeleteRequest.h"

namespace ldap_impl {

LDAPMessageDeleteRequest::LDAPMessageDeleteRequest(qint32 messageId, const QString& dn)
    : LDAPMessage(DelRequest, messageId)
    , m_dn(dn)
{
}

QByteArray LDAPMessageDeleteRequest::toByteArray() const
{
    return primitiveEnvelopeContents();
}

Asn1Tag LDAPMessageDeleteRequest::toAsn1Tag() const
{
    return Asn1Tag(Asn1Tag::Application, Asn1Tag::Primitive, DelRequest);
}

Asn1ArgList LDAPMessageDeleteRequest::toAsn1Args() const
{
    Asn1ArgList args;
    // Must stay the single element, as primitiveEnvelopeContents reads only index 0.
    args.appendOctetString(m_dn);
    return args;
}

}  // namespace ldap_impl
