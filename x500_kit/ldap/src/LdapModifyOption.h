#pragma once

#include "LdapAttribute.h"

#include <QtGlobal>

// One change inside a Modify request: the operation (0 add, 1 delete, 2 replace, written to the
// wire unchanged) and the attribute to change.
class LdapModifyOption
{
public:
    LdapModifyOption() = default;
    LdapModifyOption(qint32 operation, const LdapAttribute& attribute)
        : m_operation(operation)
        , m_attribute(attribute)
    {
    }

    qint32 operation() const { return m_operation; }
    const LdapAttribute& attribute() const { return m_attribute; }

private:
    qint32 m_operation = 0;
    LdapAttribute m_attribute;
};
