/*
 * Builds the contents of a modify request: the DN, then a sequence of changes, each made by
 * modifyOptionToAsn1Args from an operation code and an attribute.
 */
#include "LDAPMessageModifyRequest.h"

#include "LDAPUtils.h"

namespace ldap_impl {

LDAPMessageModifyRequest::LDAPMessageModifyRequest(qint32 messageId, const QString& dn,
                                                   const QList<LdapModifyOption>& options)
    : LDAPMessage(ModifyRequest, messageId)
    , m_dn(dn)
    , m_options(options)
{
}

Asn1ArgList LDAPMessageModifyRequest::modifyOptionToAsn1Args(const LdapModifyOption& option)
{
    Asn1ArgList args;
    args.appendEnumerated(option.operation());
    args.appendSequence(LDAPUtils::asn1ArgsFromLDAPAttribute(option.attribute()));
    return args;
}

Asn1ArgList LDAPMessageModifyRequest::toAsn1Args() const
{
    Asn1ArgList changes;
    // Keeps the list order, which matters because a server applies the changes of one request in
    // sequence.
    for (const LdapModifyOption& option : m_options)
        changes.appendSequence(modifyOptionToAsn1Args(option));
    Asn1ArgList args;
    args.appendOctetString(m_dn);
    args.appendSequence(changes);
    return args;
}

}  // namespace ldap_impl
