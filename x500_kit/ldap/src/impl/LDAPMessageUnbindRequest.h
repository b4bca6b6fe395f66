/*
 * Declares the unbind request, which carries only a message id and overrides both tag and byte
 * encoding.
 */
#pragma once

#include "LDAPMessage.h"

namespace ldap_impl {

// Written in primitive form: 42 00.
class LDAPMessageUnbindRequest : public LDAPMessage
{
public:
    explicit LDAPMessageUnbindRequest(qint32 messageId);

    QByteArray toByteArray() const override;
    Asn1Tag toAsn1Tag() const override;
    Asn1ArgList toAsn1Args() const override;
};

}  // namespace ldap_impl
