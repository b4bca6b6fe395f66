/*
 * Forwards each data call to the DAO with its arguments and result unchanged, so no write here has
 * to update or drop a kept copy.
 */
#include "LocalDataItemCache.h"

#include "StringUtil.h"

namespace storage_cache_impl {

LocalDataItemCache::LocalDataItemCache(LocalDataItemDao* dao)
    : m_dao(dao)
{
}

long long LocalDataItemCache::nextLocalDataItemId()
{
    // No id is set aside here; the number is the DAO's answer to this very call.
    return m_dao->nextLocalDataItemId();
}

void LocalDataItemCache::insertOrReplaceLocalDataItem(const LocalDataItem& item)
{
    m_dao->insertOrReplaceLocalDataItem(item);
}

LocalDataItem LocalDataItemCache::findLocalDataItemByLocalDataItemId(long long id)
{
    return m_dao->findLocalDataItemByLocalDataItemId(id);
}

QList<LocalDataItem> LocalDataItemCache::selectLocalDataItemsByDataType(const LocalDataItemDataType& type,
                                                                        int maxCount)
{
    // The limit is passed on as it is, negative values included; its meaning is the DAO's.
    return m_dao->selectLocalDataItemsByDataType(type, maxCount);
}

void LocalDataItemCache::deleteLocalDataItemByLocalDataItemId(long long id)
{
    m_dao->deleteLocalDataItemByLocalDataItemId(id);
}

void LocalDataItemCache::deleteLocalDataItemsByDataType(const LocalDataItemDataType& type)
{
    m_dao->deleteLocalDataItemsByDataType(type);
}

QString LocalDataItemCache::toString() const
{
    // The suffix is fixed text, since there are no held rows to count.
    return StringUtil::shortClassNameFromFullMethodName(QString::fromUtf8(Q_FUNC_INFO)) + QStringLiteral("[Empty]");
}

}  // namespace storage_cache_impl
