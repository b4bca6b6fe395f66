#pragma once

#include "ServerPropertyDao.h"

#include <QHash>

namespace storage_cache_impl {

// Server properties by type as first asked for, null ones too (no row of that type). Any write
// empties the map. The DAO is not owned.
class ServerPropertyCache : public ServerPropertyDao
{
public:
    explicit ServerPropertyCache(ServerPropertyDao* dao);

    void insertOrReplaceServerProperty(const ServerProperty& property) override;
    ServerProperty findServerPropertyByServerPropertyType(const ServerPropertyType& type) override;

    void clear();
    QString toString() const;

private:
    ServerPropertyDao* m_dao;
    QHash<ServerPropertyType, ServerProperty> m_hash;
};

}  // namespace storage_cache_impl
