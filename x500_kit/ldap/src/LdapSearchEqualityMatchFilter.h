/*
 * A filter made of an attribute name and a value, both fixed at construction. It hands
 * EqualityMatch to the base, so code holding a base pointer can tell from type() which class to
 * cast to.
 */
#pragma once

#include "LdapAttributeValue.h"
#include "LdapSearchFilter.h"

#include <QString>

// The entries whose attribute holds a value equal to the given one.
class LdapSearchEqualityMatchFilter : public LdapSearchFilter
{
public:
    // The server decides what counts as equal by the attribute's matching rule, so letter case may
    // not matter.
    LdapSearchEqualityMatchFilter(const QString& attributeName, const LdapAttributeValue& value)
        : LdapSearchFilter(EqualityMatch)
        , m_attributeName(attributeName)
        , m_value(value)
    {
    }
    ~LdapSearchEqualityMatchFilter() override;

    const QString& attributeName() const { return m_attributeName; }
    const LdapAttributeValue& value() const { return m_value; }

private:
    QString m_attributeName;
    LdapAttributeValue m_value;
};
