#pragma once

#include "FlatSet.h"

#include <QByteArray>
#include <QtGlobal>

// Pictures of one kind (users' or rooms'), one per owner and keyed by the owner's id. The kinds'
// engines add the names their callers use.
template <typename PictureType, typename PropertiesType>
class PictureEngine
{
public:
    using Picture = PictureType;
    using Properties = PropertiesType;

    virtual ~PictureEngine() {}

    // Keeps the stored picture's created time; the last-modified time is now.
    virtual void createOrUpdate(qint64 ownerId, const QByteArray& imageData, const Properties& properties) = 0;
    virtual void createOrUpdate(const Picture& picture) = 0;
    virtual void deleteByOwnerId(qint64 ownerId) = 0;
    virtual Picture findByOwnerId(qint64 ownerId) const = 0;
    virtual QByteArray checksumByOwnerIds(const FlatSet<qint64>& ownerIds) const = 0;
    virtual qint64 lastModifiedUtcMillisByOwnerId(qint64 ownerId) const = 0;
    virtual qint64 count() const = 0;
};
