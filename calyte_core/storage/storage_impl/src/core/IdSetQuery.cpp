/*
 * Runs statements with an id list in their text, one statement per chunk of the set.
 * forEachChunk() cuts the list and both runners wrap it in the caller's text; idAndTimeChecksum()
 * feeds the rows of forEachRow() into a hash. As the text changes with the ids, the statements are
 * built on the database directly and not taken by literal address.
 */
#include "IdSetQuery.h"

#include "CsvUtil.h"
#include "DaoImplNeeds.h"
#include "SQLiteStatementWrapper.h"

#include <QCryptographicHash>
#include <QtEndian>

namespace storage_impl {

void IdSetQuery::forEachRow(const DaoImplNeeds* needs, const QString& textBeforeIds, const FlatSet<qint64>& ids,
                            const QString& textAfterIds, const StatementStep& readRow, const StatementStep& bind,
                            qsizetype maxIdsPerStatement)
{
    forEachChunk(ids, maxIdsPerStatement, [&](const QString& csv) {
        SQLiteStatementWrapper query(textBeforeIds + csv + textAfterIds, needs->database());
        if (bind)
            bind(&query);
        while (query.nextRow())
            readRow(&query);
    });
}

void IdSetQuery::execForEachChunk(const DaoImplNeeds* needs, const QString& textBeforeIds, const FlatSet<qint64>& ids,
                                  const QString& textAfterIds, const StatementStep& bind, qsizetype maxIdsPerStatement)
{
    forEachChunk(ids, maxIdsPerStatement, [&](const QString& csv) {
        // No pool request opens the transaction for this text, so it is opened here. Inside the
        // chunk step, an empty set opens none.
        needs->ensureTransaction();
        SQLiteStatementWrapper statement(textBeforeIds + csv + textAfterIds, needs->database());
        if (bind)
            bind(&statement);
        statement.exec();
    });
}

QByteArray IdSetQuery::idAndTimeChecksum(const DaoImplNeeds* needs, const QString& textBeforeIds,
                                         const FlatSet<qint64>& ids, const QString& textAfterIds,
                                         qsizetype maxIdsPerStatement)
{
    // One hash spans all chunks, so chunk borders don't show in the digest. An empty set gives the
    // SHA-1 of no data.
    QCryptographicHash hash(QCryptographicHash::Sha1);
    forEachRow(
        needs, textBeforeIds, ids, textAfterIds,
        [&](SQLiteStatementWrapper* row) {
            char entry[16];
            // A fixed byte order keeps the digest equal on hosts of different endianness.
            qToLittleEndian<qint64>(row->nextInt64(), entry);
            qToLittleEndian<qint64>(row->nextInt64(), entry + 8);
            hash.addData(QByteArrayView(entry, sizeof entry));
        },
        {}, maxIdsPerStatement);
    return hash.result();
}

void IdSetQuery::forEachChunk(const FlatSet<qint64>& ids, qsizetype maxIdsPerStatement,
                              const std::function<void(const QString& csv)>& run)
{
    // A limit of 0 or less would keep the loop below from advancing, so it counts as 1.
    const qsizetype chunkSize = qMax<qsizetype>(maxIdsPerStatement, 1);
    const QList<qint64>& all = ids.toList();
    // 12000 ids in chunks of 5000 start at 0, 5000 and 10000; mid() cuts the last one to 2000.
    for (qsizetype start = 0; start < all.size(); start += chunkSize)
        run(CsvUtil::toCsv(all.mid(start, chunkSize), 10));
}

}  // namespace storage_impl
