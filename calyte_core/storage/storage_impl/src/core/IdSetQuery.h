#pragma once

#include "FlatSet.h"

#include <QByteArray>
#include <QString>
#include <functional>

class SQLiteStatementWrapper;

namespace storage_impl {

class DaoImplNeeds;

// Statements whose text holds a list of ids, "... IN (" + ids + ") ...". The list is written only
// from the set's integers, and a large set runs in chunks, ascending, so that no text exceeds
// SQLite's statement length limit. An empty set runs nothing: an empty list matches no row.
class IdSetQuery
{
public:
    static constexpr qsizetype kMaxIdsPerStatement = 5000;

    using StatementStep = std::function<void(SQLiteStatementWrapper*)>;

    // Calls readRow for every row of every chunk; bind, when given, binds the "?" marks of each
    // chunk's statement first.
    static void forEachRow(const DaoImplNeeds* needs, const QString& textBeforeIds, const FlatSet<qint64>& ids,
                           const QString& textAfterIds, const StatementStep& readRow, const StatementStep& bind = {},
                           qsizetype maxIdsPerStatement = kMaxIdsPerStatement);
    // Runs a writing text once per chunk, inside the turn's transaction.
    static void execForEachChunk(const DaoImplNeeds* needs, const QString& textBeforeIds, const FlatSet<qint64>& ids,
                                 const QString& textAfterIds, const StatementStep& bind = {},
                                 qsizetype maxIdsPerStatement = kMaxIdsPerStatement);

    // SHA-1 over the rows of a query that gives (id, time) pairs in ascending id order, each
    // value as 8 bytes little-endian: the picture checksums.
    static QByteArray idAndTimeChecksum(const DaoImplNeeds* needs, const QString& textBeforeIds,
                                        const FlatSet<qint64>& ids, const QString& textAfterIds,
                                        qsizetype maxIdsPerStatement = kMaxIdsPerStatement);

private:
    static void forEachChunk(const FlatSet<qint64>& ids, qsizetype maxIdsPerStatement,
                             const std::function<void(const QString& csv)>& run);
};

}  // namespace storage_impl
