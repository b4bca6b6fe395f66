#pragma once

#include "DaoImplNeeds.h"
#include "FlatSet.h"
#include "IdSetQuery.h"
#include "SQLiteStatementWrapper.h"

#include <QByteArray>
#include <QString>

namespace storage_impl {

// The statements of one picture table; the texts are literals (the pool keys them by address).
struct PictureTableTexts
{
    const char* createTable;
    const char* insertOrReplace;
    const char* deleteByOwnerId;
    const char* findByOwnerId;
    const char* lastModifiedByOwnerId;
    const char* count;
    // The id-and-time query of the checksum, around its id list.
    const char* checksumTextBeforeIds;
    const char* checksumTextAfterIds;
};

// User and room pictures share one layout, keyed by the owner's id: owner id, image bytes,
// properties blob, created and last-modified time. Dao is the kind's interface, which the table
// implements as Dao::Over<PictureTable<Dao>>.
template <typename Dao>
class PictureTable
{
public:
    using Picture = typename Dao::Picture;
    using Properties = typename Dao::Properties;

    // Creates the table.
    PictureTable(DaoImplNeeds* needs, const PictureTableTexts& texts)
        : m_needs(needs)
        , m_texts(texts)
    {
        needs->execSqlQuery(texts.createTable);
    }

    void insertOrReplace(const Picture& picture)
    {
        SQLiteStatementWrapper insert(m_needs->preparedStatement(m_texts.insertOrReplace));
        insert.bind(Dao::ownerIdOf(picture));
        insert.bind(picture.imageData());
        insert.bind(picture.properties().toByteArray());
        insert.bind(picture.createdUtcMillis());
        insert.bind(picture.lastModifiedUtcMillis());
        insert.exec();
    }

    void deleteByOwnerId(qint64 ownerId)
    {
        SQLiteStatementWrapper remove(m_needs->preparedStatement(m_texts.deleteByOwnerId));
        remove.bind(ownerId);
        remove.exec();
    }

    Picture findByOwnerId(qint64 ownerId)
    {
        SQLiteStatementWrapper find(m_needs->preparedStatement(m_texts.findByOwnerId));
        find.bind(ownerId);
        if (!find.nextRow())
            return Picture();
        const qint64 id = find.nextInt64();
        const QByteArray imageData = find.nextByteArray();
        const Properties properties = Properties::fromByteArray(find.nextByteArray());
        const qint64 createdUtcMillis = find.nextInt64();
        return Picture(id, imageData, properties, createdUtcMillis, find.nextInt64());
    }

    // SHA-1 over owner id and last-modified time of the given owners' pictures, ascending.
    QByteArray checksumByOwnerIds(const FlatSet<qint64>& ownerIds)
    {
        return IdSetQuery::idAndTimeChecksum(m_needs, QString::fromUtf8(m_texts.checksumTextBeforeIds), ownerIds,
                                             QString::fromUtf8(m_texts.checksumTextAfterIds));
    }

    // -1 without a picture.
    qint64 lastModifiedUtcMillisByOwnerId(qint64 ownerId)
    {
        SQLiteStatementWrapper select(m_needs->preparedStatement(m_texts.lastModifiedByOwnerId));
        select.bind(ownerId);
        return select.nextRow() ? select.nextInt64() : -1;
    }

    qint64 count()
    {
        SQLiteStatementWrapper count(m_needs->preparedStatement(m_texts.count));
        return count.nextRow() ? count.nextInt64() : 0;
    }

private:
    DaoImplNeeds* m_needs;
    PictureTableTexts m_texts;
};

}  // namespace storage_impl
