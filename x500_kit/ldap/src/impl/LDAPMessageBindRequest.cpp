/*
 * Builds the contents of a bind request in the order the protocol fixes: version, DN, credentials.
 */
#include "LDAPMessageBindRequest.h"

namespace ldap_impl {

namespace {

constexpr int ProtocolVersion = 3;
constexpr int SimpleAuthentication = 0;

}  // namespace

LDAPMessageBindRequest::LDAPMessageBindRequest(qint32 messageId, const QString& dn, const QString& password)
    : LDAPMessage(BindRequest, messageId)
    , m_dn(dn)
    , m_password(password)
{
}

Asn1ArgList LDAPMessageBindRequest::toAsn1Args() const
{
    Asn1ArgList args;
    args.appendInteger(ProtocolVersion);
    args.appendOctetString(m_dn);
    // Choice number 0 marks the credentials as a simple password; a plain octet string would not
    // identify the authentication method.
    args.appendSimpleChoice(SimpleAuthentication, m_password);
    return args;
}

}  // namespace ldap_impl
