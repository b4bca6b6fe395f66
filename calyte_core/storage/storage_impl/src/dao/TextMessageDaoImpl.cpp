/*
 * Stores text messages in TEXT_MESSAGE and answers the queries built on them: threads, issues,
 * unread messages, last-modified maps and checksums. Fixed statements go through small helpers
 * (findOne, selectIds, deleteById, selectNearestInThread) that bind values in the order given,
 * while queries over a set of ids go through IdSetQuery. Whole rows are decoded by readTextMessage
 * and encoded by bindAllButId, so both must match the column order. Read marks and issue data live
 * inside the encoded PROPERTIES blob, so they are examined in C++ after the row is fetched, not in
 * SQL.
 */
#include "TextMessageDaoImpl.h"

#include "ArgMap.h"
#include "DaoImplNeeds.h"
#include "DatabaseSchema.h"
#include "IdSetQuery.h"
#include "SQLiteStatementWrapper.h"

#include <QDebug>
#include <algorithm>

namespace storage_impl {

namespace {

// A plain INSERT, so unlike the room table an existing message is not replaced through this path;
// changes go through kUpdate.
const char kInsert[] =
    "INSERT INTO TEXT_MESSAGE (TEXT_MESSAGE_ID, USER_ID, ROOM_ID, PARENT_TEXT_MESSAGE_ID, TEXT_MESSAGE_TYPE, "
    "TEXT_MARKUP_TYPE, TEXT_MESSAGE_TEXT, PROPERTIES, CREATED_UTC_MILLIS, LAST_MODIFIED_UTC_MILLIS) VALUES (?, ?, ?, "
    "?, ?, ?, ?, ?, ?, ?)";
// The id placeholder comes last, behind the same column order as in kInsert, which lets
// bindAllButId serve both statements.
const char kUpdate[] =
    "UPDATE TEXT_MESSAGE SET USER_ID = ?, ROOM_ID = ?, PARENT_TEXT_MESSAGE_ID = ?, TEXT_MESSAGE_TYPE = ?, "
    "TEXT_MARKUP_TYPE = ?, TEXT_MESSAGE_TEXT = ?, PROPERTIES = ?, CREATED_UTC_MILLIS = ?, LAST_MODIFIED_UTC_MILLIS = "
    "? WHERE TEXT_MESSAGE_ID = ?";
const char kDeleteById[] = "DELETE FROM TEXT_MESSAGE WHERE TEXT_MESSAGE_ID = ?";
const char kDeleteByUser[] = "DELETE FROM TEXT_MESSAGE WHERE USER_ID = ?";
const char kDeleteByRoom[] = "DELETE FROM TEXT_MESSAGE WHERE ROOM_ID = ?";
// Both ends of the id range are included.
const char kDeleteByRoomAndIdRange[] =
    "DELETE FROM TEXT_MESSAGE WHERE ROOM_ID = ? AND TEXT_MESSAGE_ID >= ? AND TEXT_MESSAGE_ID <= ?";
const char kFindById[] = "SELECT * FROM TEXT_MESSAGE WHERE TEXT_MESSAGE_ID = ?";
// If the user wrote nothing in the room, MAX gives NULL, the comparison matches no row, and the
// lookup ends as not found.
const char kLastByUserAndRoom[] =
    "SELECT * FROM TEXT_MESSAGE WHERE TEXT_MESSAGE_ID = (SELECT MAX(TEXT_MESSAGE_ID) FROM TEXT_MESSAGE WHERE USER_ID "
    "= ? AND ROOM_ID = ?)";
const char kLastTopLevelInRoom[] =
    "SELECT * FROM TEXT_MESSAGE WHERE ROOM_ID = ? AND PARENT_TEXT_MESSAGE_ID < 1 ORDER BY TEXT_MESSAGE_ID DESC LIMIT 1";
const char kAllIds[] = "SELECT TEXT_MESSAGE_ID FROM TEXT_MESSAGE ORDER BY TEXT_MESSAGE_ID ASC";
const char kIdsByUser[] = "SELECT TEXT_MESSAGE_ID FROM TEXT_MESSAGE WHERE USER_ID = ? ORDER BY TEXT_MESSAGE_ID ASC";
const char kIdsByUserAndRoom[] =
    "SELECT TEXT_MESSAGE_ID FROM TEXT_MESSAGE WHERE USER_ID = ? AND ROOM_ID = ? ORDER BY TEXT_MESSAGE_ID ASC";
const char kLastModifiedInIdRange[] =
    "SELECT TEXT_MESSAGE_ID, LAST_MODIFIED_UTC_MILLIS FROM TEXT_MESSAGE WHERE ROOM_ID = ? AND ? <= TEXT_MESSAGE_ID AND "
    "TEXT_MESSAGE_ID <= ? ORDER BY TEXT_MESSAGE_ID ASC";
// Descending on purpose: the reader puts each row at the front of its map.
const char kLastModifiedInRoom[] =
    "SELECT TEXT_MESSAGE_ID, LAST_MODIFIED_UTC_MILLIS FROM TEXT_MESSAGE WHERE ROOM_ID = ? ORDER BY TEXT_MESSAGE_ID DESC";
// Descending order makes LIMIT keep the newest messages; the reader turns them back into ascending
// order.
const char kLatestInRoom[] =
    "SELECT * FROM TEXT_MESSAGE WHERE ROOM_ID = ? AND TEXT_MESSAGE_ID > ? ORDER BY TEXT_MESSAGE_ID DESC LIMIT ?";
const char kPreviousInThread[] =
    "SELECT * FROM TEXT_MESSAGE WHERE TEXT_MESSAGE_ID < ? AND ROOM_ID = ? AND PARENT_TEXT_MESSAGE_ID = ? ORDER BY "
    "TEXT_MESSAGE_ID DESC LIMIT ?";
const char kNextInThread[] =
    "SELECT * FROM TEXT_MESSAGE WHERE TEXT_MESSAGE_ID > ? AND ROOM_ID = ? AND PARENT_TEXT_MESSAGE_ID = ? ORDER BY "
    "TEXT_MESSAGE_ID ASC LIMIT ?";
// Covers the rooms the user is related to, not just those in which the user has written.
const char kReadTimesOfUsersRooms[] =
    "SELECT TEXT_MESSAGE_ID, ROOM_ID, PROPERTIES FROM TEXT_MESSAGE WHERE ROOM_ID IN (SELECT ROOM_ID FROM "
    "USER_TO_ROOM_RELATION WHERE USER_ID = ?) ORDER BY TEXT_MESSAGE_ID ASC";
const char kPropertiesById[] = "SELECT PROPERTIES FROM TEXT_MESSAGE WHERE TEXT_MESSAGE_ID = ?";
// Leaves LAST_MODIFIED_UTC_MILLIS alone, so marking a message as read changes neither the
// last-modified maps nor the summary checksum.
const char kUpdateProperties[] = "UPDATE TEXT_MESSAGE SET PROPERTIES = ? WHERE TEXT_MESSAGE_ID = ?";
const char kReadTimesInRoom[] =
    "SELECT TEXT_MESSAGE_ID, PROPERTIES FROM TEXT_MESSAGE WHERE ROOM_ID = ? ORDER BY TEXT_MESSAGE_ID ASC";
const char kAuthorsInRoom[] = "SELECT DISTINCT USER_ID FROM TEXT_MESSAGE WHERE ROOM_ID = ? ORDER BY USER_ID ASC";
const char kThreadsInRoom[] =
    "SELECT TEXT_MESSAGE_ID, PARENT_TEXT_MESSAGE_ID, CREATED_UTC_MILLIS FROM TEXT_MESSAGE WHERE ROOM_ID = ? ORDER BY "
    "TEXT_MESSAGE_ID ASC";
const char kCount[] = "SELECT COUNT (*) FROM TEXT_MESSAGE";
// The time range includes its start and excludes its end. The first message is the one with the
// lowest id, not the one with the earliest creation time.
const char kFirstTopLevelInTimeRange[] =
    "SELECT TEXT_MESSAGE_ID FROM TEXT_MESSAGE WHERE ROOM_ID = ? AND PARENT_TEXT_MESSAGE_ID = 0 AND CREATED_UTC_MILLIS "
    ">= ? AND CREATED_UTC_MILLIS < ? ORDER BY TEXT_MESSAGE_ID ASC LIMIT 1";
const char kLastTopLevelInTimeRange[] =
    "SELECT TEXT_MESSAGE_ID FROM TEXT_MESSAGE WHERE ROOM_ID = ? AND PARENT_TEXT_MESSAGE_ID = 0 AND CREATED_UTC_MILLIS "
    ">= ? AND CREATED_UTC_MILLIS < ? ORDER BY TEXT_MESSAGE_ID DESC LIMIT 1";

// Needs a SELECT * row, as it consumes all ten columns from left to right. Locals fix that order,
// because constructor arguments may be evaluated in any order; only the final column is read
// inside the call.
TextMessage readTextMessage(SQLiteStatementWrapper* row)
{
    const qint64 id = row->nextInt64();
    const qint64 userId = row->nextInt64();
    const qint64 roomId = row->nextInt64();
    const qint64 parentId = row->nextInt64();
    const TextMessageType type = TextMessageType::fromInt(row->nextInt32());
    const TextMarkupType markup = TextMarkupType::fromInt(row->nextInt32());
    const QString text = row->nextString();
    const TextMessageProperties properties = TextMessageProperties::fromByteArray(row->nextByteArray());
    const qint64 createdUtcMillis = row->nextInt64();
    return TextMessage(id, userId, roomId, parentId, type, markup, text, properties, createdUtcMillis,
                       row->nextInt64());
}

// The columns after the id, in table order; the text as UTF-8 bytes, so it is stored as a blob.
void bindAllButId(SQLiteStatementWrapper* statement, const TextMessage& textMessage)
{
    // A new column must be added at the same place here, in kInsert, in kUpdate and in
    // readTextMessage, or later values land in the wrong columns.
    statement->bind(textMessage.userId());
    statement->bind(textMessage.roomId());
    statement->bind(textMessage.parentTextMessageId());
    statement->bind(qint32(textMessage.textMessageType().value()));
    statement->bind(qint32(textMessage.textMarkupType().value()));
    statement->bind(textMessage.text().toUtf8());
    statement->bind(textMessage.properties().toByteArray());
    statement->bind(textMessage.createdUtcMillis());
    statement->bind(textMessage.lastModifiedUtcMillis());
}

QString typeCondition(const TextMessageType& type)
{
    // The type is written as a number into the text, since the condition is spliced into queries
    // composed at run time. Being an integer, it needs no quoting.
    return QStringLiteral("TEXT_MESSAGE_TYPE = ") + QString::number(type.value());
}

}  // namespace

TextMessageDaoImpl::TextMessageDaoImpl(DaoImplNeeds* needs)
    : m_needs(needs)
{
    m_needs->execSqlQuery(DatabaseSchema::kCreateTextMessageTable);
    m_needs->createIndexesIfNotExists(QStringLiteral("TEXT_MESSAGE"), {QStringLiteral("USER_ID"), QStringLiteral("ROOM_ID")});
}

long long TextMessageDaoImpl::nextTextMessageId()
{
    return m_needs->nextEntityId(EntityType::TextMessage);
}

void TextMessageDaoImpl::insertTextMessage(TextMessage const& textMessage)
{
    SQLiteStatementWrapper insert(m_needs->preparedStatement(kInsert));
    insert.bind(textMessage.textMessageId());
    // kInsert expects the id first, so it is bound before the other columns.
    bindAllButId(&insert, textMessage);
    insert.exec();
}

void TextMessageDaoImpl::updateTextMessage(TextMessage const& textMessage)
{
    SQLiteStatementWrapper update(m_needs->preparedStatement(kUpdate));
    bindAllButId(&update, textMessage);
    // The WHERE placeholder is the last one in kUpdate, so the id must follow the other columns.
    // If no row has this id, the update changes nothing.
    update.bind(textMessage.textMessageId());
    update.exec();
}

void TextMessageDaoImpl::deleteTextMessageByTextMessageId(long long textMessageId)
{
    deleteById(kDeleteById, textMessageId);
}

void TextMessageDaoImpl::deleteTextMessagesByUserId(long long userId)
{
    deleteById(kDeleteByUser, userId);
}

void TextMessageDaoImpl::deleteTextMessagesByRoomId(long long roomId)
{
    deleteById(kDeleteByRoom, roomId);
}

void TextMessageDaoImpl::deleteTextMessagesByRoomIdAndTextMessageIdRange(long long roomId, EntityIdRange const& range)
{
    SQLiteStatementWrapper remove(m_needs->preparedStatement(kDeleteByRoomAndIdRange));
    remove.bind(qint64(roomId));
    remove.bind(qint64(range.from()));
    remove.bind(qint64(range.to()));
    remove.exec();
}

TextMessage TextMessageDaoImpl::findTextMessageByTextMessageId(long long textMessageId)
{
    return findOne(kFindById, {textMessageId});
}

TextMessage TextMessageDaoImpl::lastTextMessageByUserIdAndRoomId(long long userId, long long roomId)
{
    return findOne(kLastByUserAndRoom, {userId, roomId});
}

TextMessage TextMessageDaoImpl::lastTopLevelTextMessageInRoom(long long roomId)
{
    return findOne(kLastTopLevelInRoom, {roomId});
}

TextMessageSet TextMessageDaoImpl::selectTextMessagesByRoomIdsAndTextMessageType(FlatSet<long long> const& roomIds,
                                                                              TextMessageType const& type)
{
    // Chunks of rooms interleave their ids; the set sorts them.
    QList<TextMessage> textMessages;
    IdSetQuery::forEachRow(m_needs, QStringLiteral("SELECT * FROM TEXT_MESSAGE WHERE ROOM_ID IN ("), roomIds,
                           QStringLiteral(") AND ") + typeCondition(type) + QStringLiteral(" ORDER BY TEXT_MESSAGE_ID ASC"),
                           [&](SQLiteStatementWrapper* row) { textMessages.append(readTextMessage(row)); });
    return TextMessageSet(textMessages);
}

IssueChart TextMessageDaoImpl::issueChart(IssueFilter const& filter)
{
    // Matches are gathered in plain lists and turned into sets at the end, where repeated rooms,
    // authors and assignees collapse into one entry.
    QHash<IssueStatus, QList<qint64>> statusToIds;
    QList<qint64> roomIds;
    QList<qint64> authorUserIds;
    QList<qint64> assigneeUserIds;
    // One row reader serves both queries below, so their column lists must stay the same: id,
    // author, room, properties.
    const auto readRow = [&](SQLiteStatementWrapper* row) {
        const qint64 id = row->nextInt64();
        const qint64 authorUserId = row->nextInt64();
        const qint64 roomId = row->nextInt64();
        const TextMessageProperties properties = TextMessageProperties::fromByteArray(row->nextByteArray());
        // The filter needs the decoded properties, so it cannot be part of the SQL. Rejected rows
        // return before anything is collected, which keeps their rooms, authors and assignees out
        // of the chart.
        if (!filter.matches(authorUserId, roomId, properties))
            return;
        statusToIds[properties.issueStatus()].append(id);
        roomIds.append(roomId);
        authorUserIds.append(authorUserId);
        assigneeUserIds.append(properties.issueAssignees().toList());
    };
    const QString select = QStringLiteral("SELECT TEXT_MESSAGE_ID, USER_ID, ROOM_ID, PROPERTIES FROM TEXT_MESSAGE WHERE ")
        + typeCondition(TextMessageType::Issue);
    // An empty room set in the filter means all rooms. It needs its own query, because an IN list
    // without ids would match no row.
    if (filter.roomIds().isEmpty()) {
        SQLiteStatementWrapper query(select + QStringLiteral(" ORDER BY TEXT_MESSAGE_ID ASC"), m_needs->database());
        while (query.nextRow())
            readRow(&query);
    } else {
        // Here the rooms already narrow the rows in SQL; readRow still applies the whole filter to
        // what is left.
        IdSetQuery::forEachRow(m_needs, select + QStringLiteral(" AND ROOM_ID IN ("), filter.roomIds(),
                               QStringLiteral(")  ORDER BY TEXT_MESSAGE_ID ASC"), readRow);
    }
    // IssueChart takes sets, so the id list of each status is converted separately.
    QHash<IssueStatus, FlatSet<qint64>> statusToIdSet;
    for (auto it = statusToIds.cbegin(); it != statusToIds.cend(); ++it)
        statusToIdSet.insert(it.key(), FlatSet<qint64>(it.value()));
    return IssueChart(statusToIdSet, FlatSet<qint64>(roomIds), FlatSet<qint64>(authorUserIds),
                      FlatSet<qint64>(assigneeUserIds));
}

FlatSet<long long> TextMessageDaoImpl::selectAllTextMessageIds()
{
    return selectIds(kAllIds, {});
}

FlatSet<long long> TextMessageDaoImpl::selectTextMessageIdsByUserId(long long userId)
{
    return selectIds(kIdsByUser, {userId});
}

FlatSet<long long> TextMessageDaoImpl::selectTextMessageIdsByUserIdAndRoomId(long long userId, long long roomId)
{
    return selectIds(kIdsByUserAndRoom, {userId, roomId});
}

TextMessageSet TextMessageDaoImpl::selectTextMessagesByTextMessageIds(FlatSet<long long> const& ids)
{
    // Ids without a stored message produce no row, so the result can be smaller than the requested
    // set.
    QList<TextMessage> textMessages;
    IdSetQuery::forEachRow(m_needs, QStringLiteral("SELECT * FROM TEXT_MESSAGE WHERE TEXT_MESSAGE_ID IN ("), ids,
                           QStringLiteral(") ORDER BY TEXT_MESSAGE_ID ASC"),
                           [&](SQLiteStatementWrapper* row) { textMessages.append(readTextMessage(row)); });
    return TextMessageSet(textMessages);
}

EntityIdToLastModifiedMap TextMessageDaoImpl::textMessageIdToLastModifiedMap(long long roomId,
                                                                            EntityIdRange const& range)
{
    EntityIdToLastModifiedMap map;
    SQLiteStatementWrapper select(m_needs->preparedStatement(kLastModifiedInIdRange));
    select.bind(qint64(roomId));
    select.bind(qint64(range.from()));
    select.bind(qint64(range.to()));
    while (select.nextRow()) {
        const qint64 id = select.nextInt64();
        // Rows arrive in ascending id order, so the end is the right hint and no search is needed.
        // The id is read in its own statement beforehand, because two reads inside one call could
        // happen in either order.
        map.insert(map.cend(), id, select.nextInt64());
    }
    return map;
}

EntityIdToLastModifiedMap TextMessageDaoImpl::textMessageIdToLastModifiedMap(long long roomId)
{
    // Newest first, each row in front of the ones before: linear.
    EntityIdToLastModifiedMap map;
    SQLiteStatementWrapper select(m_needs->preparedStatement(kLastModifiedInRoom));
    select.bind(qint64(roomId));
    while (select.nextRow()) {
        const qint64 id = select.nextInt64();
        // The hint is right only while kLastModifiedInRoom sorts descending: for ids 9, 7, 4 each
        // new key is smaller than those already in the map.
        map.insert(map.cbegin(), id, select.nextInt64());
    }
    return map;
}

QByteArray TextMessageDaoImpl::textMessageSummaryChecksum(long long roomId, int pageSize)
{
    // Loads the ids and times of the whole room, so the cost grows with its message count. The
    // checksum is taken over the paginated map, so compare two checksums only if they used the
    // same page size.
    return textMessageIdToLastModifiedMap(roomId).paginate(qint64(pageSize)).calculateChecksum();
}

TextMessageSet TextMessageDaoImpl::selectLatestTextMessagesInRoom(long long roomId, long long afterTextMessageId,
                                                                  int limit)
{
    // With messages 11 to 15 after id 10 and a limit of 3, the query returns 15, 14, 13 and the
    // reversal below makes that 13, 14, 15. The message afterTextMessageId itself is excluded.
    QList<TextMessage> textMessages;
    SQLiteStatementWrapper select(m_needs->preparedStatement(kLatestInRoom));
    select.bind(qint64(roomId));
    select.bind(qint64(afterTextMessageId));
    select.bind(qint32(limit));
    while (select.nextRow())
        textMessages.append(readTextMessage(&select));
    std::reverse(textMessages.begin(), textMessages.end());
    return TextMessageSet(textMessages);
}

TextMessageSet TextMessageDaoImpl::selectPreviousTextMessagesInRoom(long long roomId, long long parentTextMessageId,
                                                                    long long textMessageId, int limit)
{
    // The flag must agree with the statement: kPreviousInThread sorts descending, so its rows need
    // reversing.
    return selectNearestInThread(kPreviousInThread, roomId, parentTextMessageId, textMessageId, limit, true);
}

TextMessageSet TextMessageDaoImpl::selectNextTextMessagesInRoom(long long roomId, long long parentTextMessageId,
                                                                long long textMessageId, int limit)
{
    // kNextInThread already sorts ascending, so the rows are kept as they come.
    return selectNearestInThread(kNextInThread, roomId, parentTextMessageId, textMessageId, limit, false);
}

UnreadTextMessagesSummary TextMessageDaoImpl::unreadTextMessagesSummaryByUserId(long long userId)
{
    QMap<qint64, FlatSet<qint64>> roomIdToUnreadIds;
    SQLiteStatementWrapper select(m_needs->preparedStatement(kReadTimesOfUsersRooms));
    select.bind(qint64(userId));
    while (select.nextRow()) {
        const qint64 id = select.nextInt64();
        const qint64 roomId = select.nextInt64();
        // A message is unread when its read timestamps have no entry for this user. The room's
        // entry is created on its first unread message, so a room that is fully read does not
        // appear in the summary.
        if (!TextMessageProperties::extractTextMessageReadTimestamps(select.nextByteArray()).contains(userId))
            roomIdToUnreadIds[roomId].insert(id);
    }
    return UnreadTextMessagesSummary(userId, roomIdToUnreadIds);
}

void TextMessageDaoImpl::setTextMessageReadTimestampsByTextMessageIds(FlatSet<long long> const& ids,
                                                                      long long userId, long long readUtcMillis)
{
    // The set of ids actually marked is dropped here; ids that were skipped are not reported to
    // the caller.
    setReadTimestamps(ids, userId, readUtcMillis);
}

FlatSet<long long> TextMessageDaoImpl::setReadTimestampsForUnreadTextMessagesInRoom(long long roomId,
                                                                                   long long userId,
                                                                                   long long readUtcMillis)
{
    // The unread ids are collected first and the block closes the select, so the updates do not
    // run while a scan of the same table is still open.
    QList<qint64> unreadIds;
    {
        SQLiteStatementWrapper select(m_needs->preparedStatement(kReadTimesInRoom));
        select.bind(qint64(roomId));
        while (select.nextRow()) {
            const qint64 id = select.nextInt64();
            if (!TextMessageProperties::extractTextMessageReadTimestamps(select.nextByteArray()).contains(userId))
                unreadIds.append(id);
        }
    }
    // Returns the ids that were really written, which can be fewer than the unread ones found if a
    // message was skipped.
    return setReadTimestamps(FlatSet<qint64>(unreadIds), userId, readUtcMillis);
}

FlatSet<long long> TextMessageDaoImpl::selectUserIdsWhoCreatedTextMessagesInRoom(long long roomId)
{
    return selectIds(kAuthorsInRoom, {roomId});
}

DiscussionChart TextMessageDaoImpl::discussionChartByRoomId(long long roomId)
{
    // Each message lands in one of two places. With rows (id, parent) of (1, 0), (2, 1), (3, 1),
    // (4, 0) and 0 as the undefined parent, the top level is 1 and 4, and parent 1 has the
    // children 2 and 3.
    QList<qint64> topLevelIds;
    QMap<qint64, FlatSet<qint64>> parentToChildIds;
    QMap<qint64, qint64> idToCreatedUtcMillis;
    SQLiteStatementWrapper select(m_needs->preparedStatement(kThreadsInRoom));
    select.bind(qint64(roomId));
    while (select.nextRow()) {
        const qint64 id = select.nextInt64();
        const qint64 parentId = select.nextInt64();
        if (TextMessage::isParentTextMessageIdDefined(parentId))
            parentToChildIds[parentId].insert(id);
        else
            topLevelIds.append(id);
        // Creation times are kept for top-level messages and replies alike. The query sorts by
        // ascending id, so the hint at the end holds.
        idToCreatedUtcMillis.insert(idToCreatedUtcMillis.cend(), id, select.nextInt64());
    }
    return DiscussionChart(roomId, FlatSet<qint64>(topLevelIds), parentToChildIds, idToCreatedUtcMillis);
}

long long TextMessageDaoImpl::textMessageCount()
{
    SQLiteStatementWrapper count(m_needs->preparedStatement(kCount));
    // COUNT yields one row even for an empty table; the 0 covers a statement that returns no row.
    return count.nextRow() ? count.nextInt64() : 0;
}

EntityIdRange TextMessageDaoImpl::topLevelTextMessageIdRangeByRoomIdAndCreatedTimeRange(long long roomId,
                                                                                        TimeRange const& range)
{
    // Both statements take these three values in the same order: room, start, end.
    const QList<qint64> binds{roomId, range.fromUtcInMillis(), range.toUtcInMillis()};
    const FlatSet<qint64> first = selectIds(kFirstTopLevelInTimeRange, binds);
    // Without a top-level message in the time range the result is a default-constructed id range.
    if (first.isEmpty())
        return EntityIdRange();
    const FlatSet<qint64> last = selectIds(kLastTopLevelInTimeRange, binds);
    if (last.isEmpty())
        return EntityIdRange();
    // If the matching messages are 5, 8 and 12, the range is 5 to 12. It is a span of ids, so
    // replies and messages of other rooms may lie inside it.
    return EntityIdRange(first.first(), last.first());
}

// Rewrites the properties of one message at a time and returns the ids it has updated. Missing and
// undecodable messages are passed over, so one bad row does not stop the rest.
FlatSet<qint64> TextMessageDaoImpl::setReadTimestamps(const FlatSet<qint64>& ids, qint64 userId, qint64 readUtcMillis)
{
    FlatSet<qint64> markedIds;
    for (const qint64 id : ids) {
        QByteArray blob;
        {
            // The select sits in its own block so that it is released before the same row is
            // updated.
            SQLiteStatementWrapper select(m_needs->preparedStatement(kPropertiesById));
            select.bind(id);
            if (!select.nextRow())
                continue;
            blob = select.nextByteArray();
        }
        ArgMap decoded;
        // This check comes before the typed parse, because writing back properties built from an
        // undecodable blob would overwrite the stored bytes.
        if (!ArgMap::fromByteArray(blob, &decoded)) {
            qCritical() << "Cannot decode the PROPERTIES of the text message, read timestamp not stored; textMessageId:"
                        << id;
            continue;
        }
        // The timestamps are part of the blob, so all the properties are decoded, changed and
        // encoded again to add one entry.
        TextMessageProperties properties = TextMessageProperties::fromByteArray(blob);
        properties.textMessageReadTimestamps().insert(userId, readUtcMillis);
        SQLiteStatementWrapper update(m_needs->preparedStatement(kUpdateProperties));
        update.bind(properties.toByteArray());
        update.bind(id);
        update.exec();
        // Reached only after the update has run, so skipped ids stay out of the result.
        markedIds.insert(id);
    }
    return markedIds;
}

void TextMessageDaoImpl::deleteById(const char* sql, qint64 id)
{
    // The statement must have exactly one placeholder, the id. Deleting an id that matches no row
    // does nothing.
    SQLiteStatementWrapper remove(m_needs->preparedStatement(sql));
    remove.bind(id);
    remove.exec();
}

TextMessage TextMessageDaoImpl::findOne(const char* sql, const QList<qint64>& binds)
{
    SQLiteStatementWrapper find(m_needs->preparedStatement(sql));
    // Values are bound in list order, so callers list them as the placeholders appear:
    // kLastByUserAndRoom needs the user before the room.
    for (const qint64 value : binds)
        find.bind(value);
    // Reads just the first row, and the statement must select all columns. No row gives a
    // default-constructed message.
    return find.nextRow() ? readTextMessage(&find) : TextMessage();
}

FlatSet<qint64> TextMessageDaoImpl::selectIds(const char* sql, const QList<qint64>& binds)
{
    QList<qint64> ids;
    SQLiteStatementWrapper select(m_needs->preparedStatement(sql));
    for (const qint64 value : binds)
        select.bind(value);
    // Takes the first column of each row as the id, whatever it stands for: kAuthorsInRoom
    // delivers user ids this way.
    while (select.nextRow())
        ids.append(select.nextInt64());
    return FlatSet<qint64>(ids);
}

TextMessageSet TextMessageDaoImpl::selectNearestInThread(const char* sql, qint64 roomId, qint64 parentTextMessageId,
                                                         qint64 boundaryTextMessageId, int limit, bool isNewestFirst)
{
    // In a thread with replies 3, 5, 8, 9, a boundary of 9 and a limit of 2, the previous messages
    // come as 8, 5 and are reversed to 5, 8. Going forward from 3 gives 5, 8 directly. The
    // boundary message itself is left out in both directions.
    QList<TextMessage> textMessages;
    SQLiteStatementWrapper select(m_needs->preparedStatement(sql));
    // The placeholders start with the boundary, so the bind order differs from the parameter
    // order. All three ids have the same type, and a mix-up would go unnoticed by the compiler.
    select.bind(boundaryTextMessageId);
    select.bind(roomId);
    select.bind(parentTextMessageId);
    select.bind(qint32(limit));
    while (select.nextRow())
        textMessages.append(readTextMessage(&select));
    if (isNewestFirst)
        std::reverse(textMessages.begin(), textMessages.end());
    return TextMessageSet(textMessages);
}

}  // namespace storage_impl
