/*
 * Gives the shared result message the BindResponse type, so the decoder can create it.
 */
#pragma once

#include "LDAPResultMessage.h"

namespace ldap_impl {

class LDAPMessageBindResponse : public LDAPResultMessage<LDAPMessageBindResponse, LDAPMessage::BindResponse>
{
public:
    using LDAPResultMessage::LDAPResultMessage;
};

}  // namespace ldap_impl
