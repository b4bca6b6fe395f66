#pragma once

#include "LDAPMessage.h"
#include "LdapSearchConfig.h"

namespace ldap_impl {

class LDAPMessageSearchRequest : public LDAPMessage
{
public:
    LDAPMessageSearchRequest(qint32 messageId, const LdapSearchConfig& config);

    // Without a filter the contents are empty (63 00).
    Asn1ArgList toAsn1Args() const override;

    const LdapSearchConfig& config() const { return m_config; }

private:
    LdapSearchConfig m_config;
};

}  // namespace ldap_impl
