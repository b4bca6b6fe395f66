#pragma once

#include "LdapAttribute.h"

#include <QList>
#include <QString>

// One entry returned by a search, its attributes in the order received.
class LdapSearchResultEntry
{
public:
    // The null entry.
    LdapSearchResultEntry() = default;
    LdapSearchResultEntry(const QString& dn, const QList<LdapAttribute>& attributes)
        : m_isNull(false)
        , m_dn(dn)
        , m_attributes(attributes)
    {
    }

    bool isNull() const { return m_isNull; }
    const QString& dn() const { return m_dn; }
    const QList<LdapAttribute>& attributes() const { return m_attributes; }

private:
    bool m_isNull = true;
    QString m_dn;
    QList<LdapAttribute> m_attributes;
};
