/*
 * Specialises the shared result message for SearchResultDone, which closes a search after its
 * entries.
 */
#pragma once

#include "LDAPResultMessage.h"

namespace ldap_impl {

class LDAPMessageSearchResultDone : public LDAPResultMessage<LDAPMessageSearchResultDone, LDAPMessage::SearchResultDone>
{
public:
    using LDAPResultMessage::LDAPResultMessage;
};

}  // namespace ldap_impl
