/*
 * Specialises the shared result message for ModifyDNResponse, the answer to a rename or move.
 */
#pragma once

#include "LDAPResultMessage.h"

namespace ldap_impl {

class LDAPMessageModifyDNResponse : public LDAPResultMessage<LDAPMessageModifyDNResponse, LDAPMessage::ModifyDNResponse>
{
public:
    using LDAPResultMessage::LDAPResultMessage;
};

}  // namespace ldap_impl
