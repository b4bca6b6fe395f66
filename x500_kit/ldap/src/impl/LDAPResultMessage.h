#pragma once

#include "LDAPMessage.h"
#include "LDAPUtils.h"
#include "LdapResult.h"

namespace ldap_impl {

// The responses that carry an LDAPResult alone. They are read, never written.
template <typename Derived, LDAPMessage::Type MessageType>
class LDAPResultMessage : public LDAPMessage
{
public:
    // The null message.
    LDAPResultMessage() = default;
    LDAPResultMessage(qint32 messageId, const LdapResult& result)
        : LDAPMessage(MessageType, messageId)
        , m_result(result)
    {
    }

    // The null message when the contents carry no valid LDAPResult.
    static Derived fromAsn1Args(qint32 messageId, const Asn1ArgList& args)
    {
        const LdapResult result = LDAPUtils::asn1ArgsToLDAPResult(args);
        return result.isNull() ? Derived() : Derived(messageId, result);
    }

    Asn1ArgList toAsn1Args() const override { return Asn1ArgList(); }

    const LdapResult& result() const { return m_result; }

private:
    LdapResult m_result;
};

}  // namespace ldap_impl
