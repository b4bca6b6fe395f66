#pragma once

#include <QtGlobal>

// The base of search filters. Its type is the number of the RFC 4511 Filter choice, by which the
// codec picks the encoding.
class LdapSearchFilter
{
public:
    enum Type : qint32 {
        EqualityMatch = 3,
        Present = 7,
    };

    virtual ~LdapSearchFilter() = 0;

    Type type() const { return m_type; }

protected:
    explicit LdapSearchFilter(Type type)
        : m_type(type)
    {
    }

private:
    Type m_type;
};
