#pragma once

#include "LDAPMessage.h"
#include "LdapAttribute.h"
#include "LdapSearchResultEntry.h"

namespace ldap_impl {

// One entry of a search answer. Read, never written.
class LDAPMessageSearchResultEntry : public LDAPMessage
{
public:
    // The null message.
    LDAPMessageSearchResultEntry() = default;
    LDAPMessageSearchResultEntry(qint32 messageId, const LdapSearchResultEntry& entry);

    // The null message when the contents are not an entry.
    static LDAPMessageSearchResultEntry fromAsn1Args(qint32 messageId, const Asn1ArgList& args);
    // The objectName and the attribute list; the null entry when either, or any attribute, fails.
    static LdapSearchResultEntry createSearchEntry(const Asn1ArgList& args);
    // The attribute description and the SET of its values; the null attribute on failure.
    static LdapAttribute createAttribute(const Asn1ArgList& args);

    Asn1ArgList toAsn1Args() const override { return Asn1ArgList(); }

    const LdapSearchResultEntry& entry() const { return m_entry; }

private:
    LdapSearchResultEntry m_entry;
};

}  // namespace ldap_impl
