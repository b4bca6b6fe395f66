/*
 * Builds the contents of a search request from a stored configuration. The elements are identified
 * by position, so toAsn1Args appends them in protocol order and calls appendFilter between the
 * typesOnly flag and the attribute list.
 */
#include "LDAPMessageSearchRequest.h"

#include "LdapSearchEqualityMatchFilter.h"
#include "LdapSearchPresentFilter.h"

namespace ldap_impl {

namespace {

void appendFilter(const LdapSearchFilter& filter, Asn1ArgList* args)
{
    switch (filter.type()) {
    case LdapSearchFilter::EqualityMatch: {
        // The cast relies on type() matching the concrete filter class.
        const auto& equality = static_cast<const LdapSearchEqualityMatchFilter&>(filter);
        Asn1ArgList assertion;
        assertion.appendOctetString(equality.attributeName());
        assertion.appendOctetString(equality.value().toByteArray());
        // The filter type doubles as the choice number on the wire, so changing the enumerator's
        // value would change the encoding.
        args->appendSequenceChoice(LdapSearchFilter::EqualityMatch, assertion);
        break;
    }
    case LdapSearchFilter::Present:
        args->appendSimpleChoice(LdapSearchFilter::Present,
                                 static_cast<const LdapSearchPresentFilter&>(filter).attributeName());
        break;
    }
}

}  // namespace

LDAPMessageSearchRequest::LDAPMessageSearchRequest(qint32 messageId, const LdapSearchConfig& config)
    : LDAPMessage(SearchRequest, messageId)
    , m_config(config)
{
}

Asn1ArgList LDAPMessageSearchRequest::toAsn1Args() const
{
    Asn1ArgList args;
    // Has to come before the filter is dereferenced below, and before anything is appended, so
    // that the contents stay empty.
    if (m_config.filter().isNull())
        return args;
    args.appendOctetString(m_config.baseDn());
    args.appendEnumerated(m_config.scope());
    args.appendEnumerated(m_config.derefAliases());
    args.appendInteger(m_config.sizeLimit());
    args.appendInteger(m_config.timeLimit());
    args.appendBool(m_config.typesOnly());
    appendFilter(*m_config.filter(), &args);
    Asn1ArgList attributes;
    for (const QString& attribute : m_config.attributes())
        attributes.appendOctetString(attribute);
    // Written even when no attributes are named; an empty sequence asks the server for all user
    // attributes.
    args.appendSequence(attributes);
    return args;
}

}  // namespace ldap_impl
