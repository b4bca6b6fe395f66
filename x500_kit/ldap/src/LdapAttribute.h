#pragma once

#include "LdapAttributeValueList.h"

#include <QList>
#include <QString>

// One attribute of an entry: its description as sent or received ("mail") and its values.
class LdapAttribute
{
public:
    // The null attribute.
    LdapAttribute() = default;
    LdapAttribute(const QString& name, const LdapAttributeValueList& values)
        : m_isNull(false)
        , m_name(name)
        , m_values(values)
    {
    }

    bool isNull() const { return m_isNull; }
    const QString& name() const { return m_name; }
    const LdapAttributeValueList& values() const { return m_values; }

private:
    bool m_isNull = true;
    QString m_name;
    LdapAttributeValueList m_values;
};
