#pragma once

#include "EntityIdRange.h"
#include "EntityPageList.h"
#include "FlatSet.h"

#include <QMap>
#include <QString>

// Record id to that record's last-modified time (UTC ms), ascending by id. Peers compare such
// maps page by page through checksums instead of sending the records.
class EntityIdToLastModifiedMap : public QMap<long long, long long>
{
public:
    using QMap<long long, long long>::QMap;

    FlatSet<long long> entityIds() const;
    // The entries with ids inside the range, both ends included.
    EntityIdToLastModifiedMap submap(const EntityIdRange& range) const;
    // Pages of pageSize entries (one entry each when pageSize is 1 or less), each with the SHA-1
    // over its entries as id and time, 8 bytes little-endian each.
    EntityPageList paginate(long long pageSize) const;

    QString toString() const;
};
