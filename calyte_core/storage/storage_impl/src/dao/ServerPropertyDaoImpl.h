/*
 * Declares the SQLite store for server properties, offering just insert or replace and lookup by
 * type, both through the DaoImplNeeds pointer given at construction.
 */
#pragma once

#include "ServerPropertyDao.h"

namespace storage_impl {

class DaoImplNeeds;

class ServerPropertyDaoImpl : public ServerPropertyDao
{
public:
    // Creates SERVER_PROPERTY.
    explicit ServerPropertyDaoImpl(DaoImplNeeds* needs);

    void insertOrReplaceServerProperty(ServerProperty const& property) override;
    ServerProperty findServerPropertyByServerPropertyType(ServerPropertyType const& type) override;

private:
    DaoImplNeeds* m_needs;
};

}  // namespace storage_impl
