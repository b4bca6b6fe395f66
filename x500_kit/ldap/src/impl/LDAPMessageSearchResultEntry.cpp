/*
 * Decodes one search result entry from its arguments: fromAsn1Args calls createSearchEntry, which
 * calls createAttribute for each attribute. A failure travels back up the same path as a null
 * attribute, a null entry and finally a null message.
 */
#include "LDAPMessageSearchResultEntry.h"

#include "LdapAttributeValueList.h"

namespace ldap_impl {

LDAPMessageSearchResultEntry::LDAPMessageSearchResultEntry(qint32 messageId, const LdapSearchResultEntry& entry)
    : LDAPMessage(SearchResultEntry, messageId)
    , m_entry(entry)
{
}

LDAPMessageSearchResultEntry LDAPMessageSearchResultEntry::fromAsn1Args(qint32 messageId, const Asn1ArgList& args)
{
    const LdapSearchResultEntry entry = createSearchEntry(args);
    // The null message carries id -1 instead of messageId, so a receiver can't match it to its
    // request by id.
    return entry.isNull() ? LDAPMessageSearchResultEntry() : LDAPMessageSearchResultEntry(messageId, entry);
}

LdapSearchResultEntry LDAPMessageSearchResultEntry::createSearchEntry(const Asn1ArgList& args)
{
    QString dn;
    Asn1ArgList attributeList;
    if (!args.getOctetString(0, &dn) || !args.getSequence(1, &attributeList))
        return LdapSearchResultEntry();
    QList<LdapAttribute> attributes;
    for (qint64 i = 0; i < attributeList.count(); ++i) {
        Asn1ArgList attributeArgs;
        // One unreadable attribute discards the whole entry, so a caller does not get an entry
        // with attributes silently missing.
        if (!attributeList.getSequence(i, &attributeArgs))
            return LdapSearchResultEntry();
        const LdapAttribute attribute = createAttribute(attributeArgs);
        if (attribute.isNull())
            return LdapSearchResultEntry();
        attributes.append(attribute);
    }
    return LdapSearchResultEntry(dn, attributes);
}

LdapAttribute LDAPMessageSearchResultEntry::createAttribute(const Asn1ArgList& args)
{
    QString name;
    Asn1ArgList valueSet;
    if (!args.getOctetString(0, &name) || !args.getSet(1, &valueSet))
        return LdapAttribute();
    QList<QByteArray> values;
    // An empty SET skips the loop and gives an attribute with no values, as a types-only search
    // returns.
    for (qint64 i = 0; i < valueSet.count(); ++i) {
        QByteArray value;
        // Values are read as raw bytes, not text, since an attribute may hold binary data.
        if (!valueSet.getOctetString(i, &value))
            return LdapAttribute();
        values.append(value);
    }
    return LdapAttribute(name, LdapAttributeValueList::createFrom(values));
}

}  // namespace ldap_impl
