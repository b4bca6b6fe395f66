#pragma once

#include "LdapSearchFilter.h"

#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// Everything a SearchRequest carries. Copies share the one filter object.
class LdapSearchConfig
{
public:
    // The RFC 4511 values, written to the wire unchanged.
    enum Scope : qint32 {
        BaseObject = 0,
        SingleLevel = 1,
        WholeSubtree = 2,
    };
    enum DerefAliases : qint32 {
        NeverDerefAliases = 0,
        DerefInSearching = 1,
        DerefFindingBaseObj = 2,
        DerefAlways = 3,
    };

    LdapSearchConfig() = default;
    // A size or time limit below 1 is kept as 0, which RFC 4511 defines as no limit.
    LdapSearchConfig(const QString& baseDn, Scope scope, DerefAliases derefAliases, qint32 sizeLimit, qint32 timeLimit,
                     bool typesOnly, const QSharedPointer<LdapSearchFilter>& filter, const QStringList& attributes);

    const QString& baseDn() const { return m_baseDn; }
    Scope scope() const { return m_scope; }
    DerefAliases derefAliases() const { return m_derefAliases; }
    qint32 sizeLimit() const { return m_sizeLimit; }
    qint32 timeLimit() const { return m_timeLimit; }
    bool typesOnly() const { return m_typesOnly; }
    // Null when the search has no filter.
    const QSharedPointer<LdapSearchFilter>& filter() const { return m_filter; }
    const QStringList& attributes() const { return m_attributes; }

private:
    QString m_baseDn;
    Scope m_scope = BaseObject;
    DerefAliases m_derefAliases = NeverDerefAliases;
    qint32 m_sizeLimit = 0;
    qint32 m_timeLimit = 0;
    bool m_typesOnly = false;
    QSharedPointer<LdapSearchFilter> m_filter;
    QStringList m_attributes;
};
