#pragma once

#include "DaoImplNeeds.h"
#include "EntityIdToLastModifiedMap.h"
#include "FlatSet.h"
#include "DataLayerException.h"
#include "SQLiteDatabase.h"
#include "SQLiteStatementWrapper.h"
#include "StorageImpl.h"
#include "TestUtil.h"

#include <QCryptographicHash>
#include <QPair>
#include <QStringList>
#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>

namespace storage_test {

// The message of the DataLayerException the action throws; a failure when it throws none.
inline QString thrownMessage(const std::function<void()>& action)
{
    try {
        action();
    } catch (const DataLayerException& e) {
        return QString::fromUtf8(e.what());
    }
    ADD_FAILURE() << "no DataLayerException";
    return QString();
}

// A user with a name and a fixed rest.
inline User user(qint64 id, const QString& name, bool isAdmin = false)
{
    return User(id, name, QStringLiteral("hash"), UserStatus::Active, isAdmin, UserProperties(), 10, 20);
}

// SHA-1 over (id, time) pairs as 8-byte little-endian numbers, computed apart from the storage.
inline QByteArray sha1OfPairs(const QList<QPair<qint64, qint64>>& pairs)
{
    QByteArray bytes;
    for (const auto& pair : pairs) {
        for (qint64 value : {pair.first, pair.second}) {
            char le[8];
            qToLittleEndian(value, le);
            bytes.append(le, 8);
        }
    }
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
}

// The SHA-1 over the checksums of the pages of pageSize pairs, computed apart from the storage.
inline QByteArray pagedChecksum(const QList<QPair<qint64, qint64>>& pairs, int pageSize)
{
    QByteArray pageChecksums;
    for (qsizetype start = 0; start < pairs.size(); start += pageSize)
        pageChecksums += sha1OfPairs(pairs.mid(start, pageSize));
    return QCryptographicHash::hash(pageChecksums, QCryptographicHash::Sha1);
}

inline QList<QPair<qint64, qint64>> pairsOf(const EntityIdToLastModifiedMap& map)
{
    QList<QPair<qint64, qint64>> pairs;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        pairs.append({it.key(), it.value()});
    return pairs;
}

// "1,2,3"
inline QString idsOf(const FlatSet<qint64>& ids)
{
    QStringList texts;
    for (qint64 id : ids)
        texts << QString::number(id);
    return texts.join(QLatin1Char(','));
}

// An attachment whose other fields follow from its id.
inline Attachment attachment(qint64 id, qint64 textMessageId, qint64 roomId, qint64 lastModified)
{
    AttachmentProperties properties;
    properties.setHasThumbnail(id % 2 == 1);
    return Attachment(id, textMessageId, roomId, AttachmentState::ReadyForDownloadFromServerToClient,
                      QStringLiteral("file %1 \xe2\x9c\x93.png").arg(id), id * 1000, QByteArray(20, char(id)),
                      properties, id * 100, lastModified);
}

// A public room with a fixed rest.
inline Room room(qint64 id, const QString& name)
{
    return Room(id, RoomType::Public, name, RoomProperties(), 10, 20);
}

inline UserToRoomRelation relation(qint64 userId, qint64 roomId, bool isModerator = false)
{
    UserToRoomRelationProperties properties;
    properties.setModerator(isModerator);
    return UserToRoomRelation(userId, roomId, properties);
}

// "user/room" of each relation: "1/2 3/4"
inline QString keysOf(const UserToRoomRelationSet& relations)
{
    QStringList keys;
    for (const UserToRoomRelation& r : relations)
        keys << QStringLiteral("%1/%2").arg(r.userId()).arg(r.roomId());
    return keys.join(QLatin1Char(' '));
}

inline QString idsOf(const AttachmentSet& set)
{
    QStringList ids;
    for (const Attachment& a : set)
        ids << QString::number(a.attachmentId());
    return ids.join(QLatin1Char(','));
}

inline QString idsOf(const TextMessageSet& set)
{
    QStringList ids;
    for (const TextMessage& m : set)
        ids << QString::number(m.textMessageId());
    return ids.join(QLatin1Char(','));
}

// Ids by status, then the rooms, authors and assignees of the chart.
inline QString describe(const IssueChart& chart)
{
    QStringList parts;
    for (const IssueStatus& status : IssueStatus::all()) {
        if (chart.issueStatusToTextMessageIds().contains(status))
            parts << status.name() + QLatin1Char(':') + idsOf(chart.issueStatusToTextMessageIds().value(status));
    }
    return parts.join(QLatin1Char(' ')) + QStringLiteral(" | rooms ") + idsOf(chart.roomIds())
        + QStringLiteral(" | authors ") + idsOf(chart.authorUserIds()) + QStringLiteral(" | assignees ")
        + idsOf(chart.assigneeUserIds());
}

// "room:ids" of each room: "1:2,3 4:5"
inline QString describe(const UnreadTextMessagesSummary& summary)
{
    QStringList parts;
    const auto& rooms = summary.unreadTextMessageIdsByRoomId();
    for (auto it = rooms.cbegin(); it != rooms.cend(); ++it)
        parts << QString::number(it.key()) + QLatin1Char(':') + idsOf(it.value());
    return parts.join(QLatin1Char(' '));
}

// The statements a connection runs, as SQLite reports them before each first step.
class StatementTrace
{
public:
    explicit StatementTrace(SQLiteDatabase* db)
        : m_connection(db->connection())
    {
        sqlite3_trace_v2(m_connection, SQLITE_TRACE_STMT, &StatementTrace::record, this);
    }
    ~StatementTrace() { sqlite3_trace_v2(m_connection, 0, nullptr, nullptr); }

    const QStringList& statements() const { return m_statements; }
    int count(const QString& sql) const { return int(m_statements.count(sql)); }
    int countStartingWith(const QString& prefix) const
    {
        int n = 0;
        for (const QString& statement : m_statements)
            n += statement.startsWith(prefix) ? 1 : 0;
        return n;
    }
    void clear() { m_statements.clear(); }

private:
    static int record(unsigned, void* context, void*, void* sql)
    {
        static_cast<StatementTrace*>(context)->m_statements.append(QString::fromUtf8(static_cast<const char*>(sql)));
        return 0;
    }

    sqlite3* m_connection;
    QStringList m_statements;
};

// A storage over a fresh file in a directory that does not exist yet.
class StorageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("storage/calyte_server_database_v9.db"));
        open();
    }

    void open() { m_storage = std::make_unique<storage_impl::StorageImpl>(m_path, nullptr); }
    void close() { m_storage.reset(); }

    SQLiteDatabase* database() const { return m_storage->daoImplNeeds()->database(); }

    // One value of a query on the storage's own connection, as text; "<no row>" without a row.
    QString scalar(const QString& sql) const { return scalarOn(database(), sql); }
    // The same on a second connection: it sees only what is committed.
    QString committedScalar(const QString& sql) const
    {
        SQLiteDatabase observer(m_path);
        return scalarOn(&observer, sql);
    }

    // Users 1..userCount and rooms 1..roomCount through SQL, for rows that reference them.
    void addUsersAndRooms(int userCount, int roomCount)
    {
        database()->exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                        "INSERT INTO USER SELECT i, 'u' || i, '', 0, 0, x'', 0, 0 FROM n")
                             .arg(userCount));
        database()->exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                        "INSERT INTO ROOM SELECT i, 0, 'r' || i, x'', 0, 0 FROM n")
                             .arg(roomCount));
    }

private:
    static QString scalarOn(SQLiteDatabase* db, const QString& sql)
    {
        SQLiteStatementWrapper query(sql, db);
        return query.nextRow() ? query.nextString() : QStringLiteral("<no row>");
    }

protected:
    test_support::TempDir m_dir;
    QString m_path;
    std::unique_ptr<storage_impl::StorageImpl> m_storage;
};

}  // namespace storage_test
