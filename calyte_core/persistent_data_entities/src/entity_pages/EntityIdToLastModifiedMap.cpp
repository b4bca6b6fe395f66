/*
 * Cuts an id-to-time map into ranges and checksummed pages for comparison between peers. Pages
 * follow the map's ascending order, so equal maps and page sizes give equal pages.
 */
#include "EntityIdToLastModifiedMap.h"

#include <QCryptographicHash>
#include <QStringList>
#include <QtEndian>

FlatSet<long long> EntityIdToLastModifiedMap::entityIds() const
{
    FlatSet<long long> ids;
    for (auto it = cbegin(); it != cend(); ++it)
        ids.insert(it.key());
    return ids;
}

EntityIdToLastModifiedMap EntityIdToLastModifiedMap::submap(const EntityIdRange& range) const
{
    EntityIdToLastModifiedMap result;
    if (range.from() > range.to())
        return result;
    // Keys arrive in ascending order, so each one belongs at the end, which makes cend() the right
    // insertion hint.
    for (auto it = lowerBound(range.from()); it != cend() && it.key() <= range.to(); ++it)
        result.insert(result.cend(), it.key(), it.value());
    return result;
}

EntityPageList EntityIdToLastModifiedMap::paginate(long long pageSize) const
{
    // With a size of 0 the inner loop would take nothing and the outer loop would not end.
    const long long entriesPerPage = qMax(pageSize, 1LL);
    EntityPageList pages;
    auto it = cbegin();
    while (it != cend()) {
        QCryptographicHash hash(QCryptographicHash::Sha1);
        const long long firstId = it.key();
        long long lastId = firstId;
        // Five entries with a page size of 2 give pages of 2, 2 and 1 entries.
        for (long long taken = 0; taken < entriesPerPage && it != cend(); ++taken, ++it) {
            char entry[16];
            // The fixed byte order keeps the checksum the same on machines of either endianness.
            qToLittleEndian<qint64>(it.key(), entry);
            qToLittleEndian<qint64>(it.value(), entry + 8);
            hash.addData(QByteArrayView(entry, sizeof entry));
            lastId = it.key();
        }
        pages.append(EntityPage(firstId, lastId, hash.result()));
    }
    return pages;
}

QString EntityIdToLastModifiedMap::toString() const
{
    QStringList entries;
    entries.reserve(size());
    for (auto it = cbegin(); it != cend(); ++it)
        entries.append(QString::number(it.key()) + QLatin1Char(':') + QString::number(it.value()));
    return QStringLiteral("EntityIdToLastModifiedMap[") + entries.join(QStringLiteral(", ")) + QLatin1Char(']');
}
