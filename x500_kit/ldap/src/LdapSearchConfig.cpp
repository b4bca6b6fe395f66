/*
 * Stores the search parameters as given, except for the two limits.
 */
#include "LdapSearchConfig.h"

#include <QtGlobal>

// A limit of -5 becomes 0 and 30 stays 30, so no negative limit, which RFC 4511 doesn't allow, is
// kept.
LdapSearchConfig::LdapSearchConfig(const QString& baseDn, Scope scope, DerefAliases derefAliases, qint32 sizeLimit,
                                   qint32 timeLimit, bool typesOnly, const QSharedPointer<LdapSearchFilter>& filter,
                                   const QStringList& attributes)
    : m_baseDn(baseDn)
    , m_scope(scope)
    , m_derefAliases(derefAliases)
    , m_sizeLimit(qMax(sizeLimit, 0))
    , m_timeLimit(qMax(timeLimit, 0))
    , m_typesOnly(typesOnly)
    , m_filter(filter)
    , m_attributes(attributes)
{
}
