/*
 * Ties the shared result message to the AddResponse type, inheriting its constructors.
 */
#pragma once

#include "LDAPResultMessage.h"

namespace ldap_impl {

class LDAPMessageAddResponse : public LDAPResultMessage<LDAPMessageAddResponse, LDAPMessage::AddResponse>
{
public:
    using LDAPResultMessage::LDAPResultMessage;
};

}  // namespace ldap_impl
