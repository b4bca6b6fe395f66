#pragma once

#include "FlatSet.h"

#include <QByteArray>
#include <QString>

namespace storage_cache_impl {

// The shared picture operations of a cache that holds nothing: every call goes to the DAO (not
// owned) as it is.
template <typename Dao>
class PassThroughPictures
{
public:
    using Picture = typename Dao::Picture;

    explicit PassThroughPictures(Dao* dao)
        : m_dao(dao)
    {
    }

    void insertOrReplace(const Picture& picture) { m_dao->insertOrReplace(picture); }
    void deleteByOwnerId(long long ownerId) { m_dao->deleteByOwnerId(ownerId); }
    Picture findByOwnerId(long long ownerId) { return m_dao->findByOwnerId(ownerId); }
    QByteArray checksumByOwnerIds(const FlatSet<long long>& ownerIds) { return m_dao->checksumByOwnerIds(ownerIds); }
    long long lastModifiedUtcMillisByOwnerId(long long ownerId)
    {
        return m_dao->lastModifiedUtcMillisByOwnerId(ownerId);
    }
    long long count() { return m_dao->count(); }

private:
    Dao* m_dao;
};

// The cache of a picture kind; Dao is the kind's interface, the name is the one toString() shows.
template <typename Dao>
class PictureCache : public Dao::template Over<PassThroughPictures<Dao>>
{
public:
    PictureCache(Dao* dao, const char* name)
        : Dao::template Over<PassThroughPictures<Dao>>(dao)
        , m_name(name)
    {
    }

    void clear() {}
    QString toString() const { return QString::fromUtf8(m_name) + QStringLiteral("[0]"); }

private:
    const char* m_name;
};

}  // namespace storage_cache_impl
