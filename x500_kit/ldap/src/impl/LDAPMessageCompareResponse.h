/*
 * Specialises the shared result message for CompareResponse, with no members of its own.
 */
#pragma once

#include "LDAPResultMessage.h"

namespace ldap_impl {

class LDAPMessageCompareResponse : public LDAPResultMessage<LDAPMessageCompareResponse, LDAPMessage::CompareResponse>
{
public:
    using LDAPResultMessage::LDAPResultMessage;
};

}  // namespace ldap_impl
