#pragma once

#include "LdapAttribute.h"
#include "LdapResultCode.h"

#include <QStringList>
#include <ostream>

// An attribute of text values.
inline LdapAttribute attribute(const char* name, const QStringList& values)
{
    LdapAttributeValueList list;
    for (const QString& value : values)
        list.append(LdapAttributeValue(value));
    return LdapAttribute(QString::fromLatin1(name), list);
}

// Result codes by their display name in test output.
inline void PrintTo(const LdapResultCode& code, std::ostream* os)
{
    *os << code.displayName().toStdString();
}

inline void PrintTo(LdapResultCode::Value value, std::ostream* os)
{
    PrintTo(LdapResultCode(value), os);
}
