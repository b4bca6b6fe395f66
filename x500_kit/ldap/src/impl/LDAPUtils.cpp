#include "LDAPUtils.h"

#include <QDebug>

namespace ldap_impl {

LdapResult LDAPUtils::asn1ArgsToLDAPResult(const Asn1ArgList& args)
{
    int code = 0;
    QString matchedDn;
    QString diagnosticMessage;
    LdapResultCode resultCode;
    if (!args.getEnumerated(0, &code) || !args.getOctetString(1, &matchedDn)
        || !args.getOctetString(2, &diagnosticMessage) || !LdapResultCode::fromInt(code, &resultCode)) {
        qCritical() << "Wrong args.";
        return LdapResult();
    }
    return LdapResult(resultCode, matchedDn, diagnosticMessage);
}

Asn1ArgList LDAPUtils::asn1ArgsFromLDAPAttribute(const LdapAttribute& attribute)
{
    Asn1ArgList values;
    for (const QByteArray& value : attribute.values().toByteArrayList())
        values.appendOctetString(value);
    Asn1ArgList args;
    args.appendOctetString(attribute.name());
    args.appendSet(values);
    return args;
}

}  // namespace ldap_impl
