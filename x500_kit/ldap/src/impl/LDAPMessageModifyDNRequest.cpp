/*
 * Builds the contents of a request that renames an entry and can also move it: DN, new RDN, delete
 * flag and an optional new parent.
 */
#include "LDAPMessageModifyDNRequest.h"

namespace ldap_impl {

namespace {

constexpr int NewSuperiorChoice = 0;

}  // namespace

LDAPMessageModifyDNRequest::LDAPMessageModifyDNRequest(qint32 messageId, const QString& dn, const QString& newRdn,
                                                       bool deleteOldRdn, const QString& newSuperior)
    : LDAPMessage(ModifyDNRequest, messageId)
    , m_dn(dn)
    , m_newRdn(newRdn)
    , m_deleteOldRdn(deleteOldRdn)
    , m_newSuperior(newSuperior)
{
}

Asn1ArgList LDAPMessageModifyDNRequest::toAsn1Args() const
{
    Asn1ArgList args;
    args.appendOctetString(m_dn);
    args.appendOctetString(m_newRdn);
    args.appendBool(m_deleteOldRdn);
    // Omitted altogether when empty, since an element with an empty DN would still be sent as a
    // new parent.
    if (!m_newSuperior.isEmpty())
        args.appendSimpleChoice(NewSuperiorChoice, m_newSuperior);
    return args;
}

}  // namespace ldap_impl
