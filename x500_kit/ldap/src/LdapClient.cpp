/*
 * Builds the concrete client, so callers need only the abstract interface.
 */
#include "LdapClient.h"

#include "LDAPClientImpl.h"

LdapClient* LdapClient::createInstance(QObject* parent)
{
    return new ldap_impl::LDAPClientImpl(parent);
}
