/*
 * Specialises the shared result message for ModifyResponse, the answer to a modify request.
 */
#pragma once

#include "LDAPResultMessage.h"

namespace ldap_impl {

class LDAPMessageModifyResponse : public LDAPResultMessage<LDAPMessageModifyResponse, LDAPMessage::ModifyResponse>
{
public:
    using LDAPResultMessage::LDAPResultMessage;
};

}  // namespace ldap_impl
