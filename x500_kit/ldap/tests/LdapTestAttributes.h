#pragma once

#include "LdapAttribute.h"

#include <QStringList>

// An attribute of text values.
inline LdapAttribute attribute(const char* name, const QStringList& values)
{
    LdapAttributeValueList list;
    for (const QString& value : values)
        list.append(LdapAttributeValue(value));
    return LdapAttribute(QString::fromLatin1(name), list);
}
