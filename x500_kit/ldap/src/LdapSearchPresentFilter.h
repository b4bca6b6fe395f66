/*
 * A filter that carries only an attribute name. Its type, Present, tells code holding a base
 * pointer that this is the class to cast to.
 */
#pragma once

#include "LdapSearchFilter.h"

#include <QString>

// The entries that have the attribute.
class LdapSearchPresentFilter : public LdapSearchFilter
{
public:
    explicit LdapSearchPresentFilter(const QString& attributeName)
        : LdapSearchFilter(Present)
        , m_attributeName(attributeName)
    {
    }
    ~LdapSearchPresentFilter() override;

    const QString& attributeName() const { return m_attributeName; }

private:
    QString m_attributeName;
};
