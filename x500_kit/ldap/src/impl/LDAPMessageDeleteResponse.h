/*
 * Specialises the shared result message for DelResponse, the answer to a delete request.
 */
#pragma once

#include "LDAPResultMessage.h"

namespace ldap_impl {

class LDAPMessageDeleteResponse : public LDAPResultMessage<LDAPMessageDeleteResponse, LDAPMessage::DelResponse>
{
public:
    using LDAPResultMessage::LDAPResultMessage;
};

}  // namespace ldap_impl
