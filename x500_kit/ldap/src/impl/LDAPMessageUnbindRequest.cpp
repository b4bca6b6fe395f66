/*
 * Encodes an unbind request, which has no contents, by overriding the default constructed form
 * with a primitive one.
 */
#include "LDAPMessageUnbindRequest.h"

namespace ldap_impl {

LDAPMessageUnbindRequest::LDAPMessageUnbindRequest(qint32 messageId)
    : LDAPMessage(UnbindRequest, messageId)
{
}

QByteArray LDAPMessageUnbindRequest::toByteArray() const
{
    return primitiveEnvelopeContents();
}

Asn1Tag LDAPMessageUnbindRequest::toAsn1Tag() const
{
    return Asn1Tag(Asn1Tag::Application, Asn1Tag::Primitive, UnbindRequest);
}

Asn1ArgList LDAPMessageUnbindRequest::toAsn1Args() const
{
    Asn1ArgList args;
    // NULL has a length of zero, so primitiveEnvelopeContents finds element 0 and writes no
    // contents.
    args.appendNull();
    return args;
}

}  // namespace ldap_impl
