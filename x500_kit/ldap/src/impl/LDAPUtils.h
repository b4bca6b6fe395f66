#pragma once

#include "Asn1ArgList.h"
#include "LdapAttribute.h"
#include "LdapResult.h"

namespace ldap_impl {

class LDAPUtils
{
public:
    LDAPUtils() = delete;

    // Result code, matched DN and diagnostic message; later elements (a referral, SASL
    // credentials) are ignored. The null result, logged, when one of the three is missing or of
    // another type or the code is not a member.
    static LdapResult asn1ArgsToLDAPResult(const Asn1ArgList& args);
    // The attribute name and the SET of its values; callers wrap it in a SEQUENCE.
    static Asn1ArgList asn1ArgsFromLDAPAttribute(const LdapAttribute& attribute);
};

}  // namespace ldap_impl
