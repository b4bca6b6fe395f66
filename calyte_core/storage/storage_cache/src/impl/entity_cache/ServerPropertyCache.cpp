/*
 * Looks up server properties in a hash that fills one type at a time, falling back to the DAO on a
 * miss, and empties it after each write.
 */
#include "ServerPropertyCache.h"

#include "StringUtil.h"
#include "ToStringHelper.h"

namespace storage_cache_impl {

ServerPropertyCache::ServerPropertyCache(ServerPropertyDao* dao)
    : m_dao(dao)
{
}

void ServerPropertyCache::insertOrReplaceServerProperty(const ServerProperty& property)
{
    m_dao->insertOrReplaceServerProperty(property);
    // Also drops a null remembered for this type before the row existed; the next lookup asks the
    // DAO again.
    m_hash.clear();
}

ServerProperty ServerPropertyCache::findServerPropertyByServerPropertyType(const ServerPropertyType& type)
{
    auto it = m_hash.constFind(type);
    if (it != m_hash.cend())
        return *it;
    const ServerProperty property = m_dao->findServerPropertyByServerPropertyType(type);
    // Stored even when null, so a repeated lookup of a missing type costs no second read.
    m_hash.insert(type, property);
    return property;
}

void ServerPropertyCache::clear()
{
    m_hash.clear();
}

QString ServerPropertyCache::toString() const
{
    ToStringHelper helper(StringUtil::shortClassNameFromFullMethodName(QString::fromUtf8(Q_FUNC_INFO)));
    helper.append(QStringLiteral("m_hash.size()"), QString::number(m_hash.size()));
    return helper.toString();
}

}  // namespace storage_cache_impl
