/*
 * Stores attachments in the ATTACHMENT table and reads them back, one by one, by message, by id
 * set, or as a map from id to last-modified time. Fixed texts go through preparedStatement(),
 * while the id-set query goes through IdSetQuery. Columns are bound and read by position, so the
 * table's column order, the insert and update texts, bindAllButId() and fromRow() have to change
 * together. Deletes share deleteById(), and the checksum is built on the last-modified map.
 */
#include "AttachmentDaoImpl.h"

#include "DaoImplNeeds.h"
#include "DatabaseSchema.h"
#include "IdSetQuery.h"
#include "SQLiteStatementWrapper.h"

namespace storage_impl {

namespace {

// The id comes first here and last in kUpdate, where it belongs to the WHERE clause. The nine
// columns between keep one order, so that bindAllButId() serves both.
const char kInsert[] =
    "INSERT INTO ATTACHMENT (ATTACHMENT_ID, TEXT_MESSAGE_ID, ROOM_ID, ATTACHMENT_STATE, FILE_NAME, FILE_SIZE, "
    "FILE_CHECKSUM, PROPERTIES, CREATED_UTC_MILLIS, LAST_MODIFIED_UTC_MILLIS ) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
const char kUpdate[] =
    "UPDATE ATTACHMENT SET TEXT_MESSAGE_ID = ?, ROOM_ID = ?, ATTACHMENT_STATE = ?, FILE_NAME = ?, FILE_SIZE = ?, "
    "FILE_CHECKSUM = ?, PROPERTIES = ?, CREATED_UTC_MILLIS = ?, LAST_MODIFIED_UTC_MILLIS = ? WHERE ATTACHMENT_ID = ?";
const char kDeleteById[] = "DELETE FROM ATTACHMENT WHERE ATTACHMENT_ID = ?";
const char kDeleteByRoom[] = "DELETE FROM ATTACHMENT WHERE ROOM_ID = ?";
const char kFindById[] = "SELECT * FROM ATTACHMENT WHERE ATTACHMENT_ID = ?";
const char kSelectByTextMessage[] = "SELECT * FROM ATTACHMENT WHERE TEXT_MESSAGE_ID = ? ORDER BY ATTACHMENT_ID ASC";
const char kLastModifiedInRoom[] = "SELECT ATTACHMENT_ID, LAST_MODIFIED_UTC_MILLIS FROM ATTACHMENT WHERE ROOM_ID = ? ";
// Both ends belong to the range: 10 to 20 includes attachments 10 and 20.
const char kLastModifiedInIdRange[] =
    "SELECT ATTACHMENT_ID, LAST_MODIFIED_UTC_MILLIS FROM ATTACHMENT WHERE ROOM_ID = ? AND ? <= ATTACHMENT_ID AND "
    "ATTACHMENT_ID <= ?";
// ATTACHMENT has no user column, so the author is found through the message. An attachment whose
// TEXT_MESSAGE row is gone is not matched.
const char kIdsByAuthor[] =
    "SELECT ATTACHMENT_ID FROM ATTACHMENT WHERE TEXT_MESSAGE_ID IN(SELECT TEXT_MESSAGE_ID FROM TEXT_MESSAGE WHERE "
    "USER_ID = ?) ORDER BY ATTACHMENT_ID ASC";
const char kDeleteByTextMessage[] = "DELETE FROM ATTACHMENT WHERE TEXT_MESSAGE_ID = ?";
// Finds the author the same way, so it has to run while the user's TEXT_MESSAGE rows still exist;
// after their deletion it would match nothing.
const char kDeleteByAuthor[] =
    "DELETE FROM ATTACHMENT WHERE TEXT_MESSAGE_ID IN(SELECT TEXT_MESSAGE_ID FROM TEXT_MESSAGE WHERE USER_ID = ?)";
const char kCount[] = "SELECT COUNT (*) FROM ATTACHMENT";

// Expects a row of SELECT * with no column read yet. Each next call moves on by one column, so the
// values go into locals first: C++ leaves the evaluation order of function arguments open. Just
// the last column can be read inside the constructor call, when the others are done.
Attachment fromRow(SQLiteStatementWrapper* row)
{
    const qint64 attachmentId = row->nextInt64();
    const qint64 textMessageId = row->nextInt64();
    const qint64 roomId = row->nextInt64();
    const AttachmentState state = AttachmentState::fromInt(row->nextInt32());
    const QString fileName = row->nextString();
    const qint64 fileSize = row->nextInt64();
    const QByteArray fileChecksum = row->nextByteArray();
    const AttachmentProperties properties = AttachmentProperties::fromByteArray(row->nextByteArray());
    const qint64 createdUtcMillis = row->nextInt64();
    return Attachment(attachmentId, textMessageId, roomId, state, fileName, fileSize, fileChecksum, properties,
                      createdUtcMillis, row->nextInt64());
}

// Columns 2 to 10 in table order.
void bindAllButId(SQLiteStatementWrapper* statement, const Attachment& attachment)
{
    // Binding goes on from the statement's current position: the second mark after
    // insertAttachment() has bound the id, the first mark in updateAttachment().
    statement->bind(attachment.textMessageId());
    statement->bind(attachment.roomId());
    statement->bind(qint32(attachment.attachmentState().value()));
    statement->bind(attachment.fileName());
    statement->bind(attachment.fileSize());
    statement->bind(attachment.fileChecksum());
    statement->bind(attachment.properties().toByteArray());
    statement->bind(attachment.createdUtcMillis());
    statement->bind(attachment.lastModifiedUtcMillis());
}

// Steps the statement to its end, so the caller binds its marks before. No row gives a set built
// from an empty list.
AttachmentSet readAll(SQLiteStatementWrapper* select)
{
    QList<Attachment> attachments;
    while (select->nextRow())
        attachments.append(fromRow(select));
    return AttachmentSet(attachments);
}

EntityIdToLastModifiedMap readLastModifiedMap(SQLiteStatementWrapper* select)
{
    EntityIdToLastModifiedMap map;
    while (select->nextRow()) {
        // The id is read before the call, since both reads as arguments could run in either order
        // and swap id and time.
        const qint64 id = select->nextInt64();
        map.insert(id, select->nextInt64());
    }
    return map;
}

}  // namespace

AttachmentDaoImpl::AttachmentDaoImpl(DaoImplNeeds* needs)
    : m_needs(needs)
{
    // The table has to exist before the indexes on it. The indexed columns are those by which the
    // statements above select and delete for a message or a room.
    m_needs->execSqlQuery(DatabaseSchema::kCreateAttachmentTable);
    m_needs->createIndexesIfNotExists(QStringLiteral("ATTACHMENT"),
                                      {QStringLiteral("TEXT_MESSAGE_ID"), QStringLiteral("ROOM_ID")});
}

long long AttachmentDaoImpl::nextAttachmentId()
{
    return m_needs->nextEntityId(EntityType::Attachment);
}

// Stores the id the attachment carries and assigns none; a new one comes from nextAttachmentId()
// beforehand.
void AttachmentDaoImpl::insertAttachment(Attachment const& attachment)
{
    SQLiteStatementWrapper insert(m_needs->preparedStatement(kInsert));
    insert.bind(attachment.attachmentId());
    bindAllButId(&insert, attachment);
    insert.exec();
}

// Overwrites every column but the id, so the caller passes a complete attachment and not just the
// changed values. An id without a row changes nothing, which SQLite does not treat as an error.
void AttachmentDaoImpl::updateAttachment(Attachment const& attachment)
{
    SQLiteStatementWrapper update(m_needs->preparedStatement(kUpdate));
    bindAllButId(&update, attachment);
    update.bind(attachment.attachmentId());
    update.exec();
}

void AttachmentDaoImpl::deleteAttachmentByAttachmentId(long long attachmentId)
{
    deleteById(kDeleteById, attachmentId);
}

void AttachmentDaoImpl::deleteAttachmentsByRoomId(long long roomId)
{
    deleteById(kDeleteByRoom, roomId);
}

Attachment AttachmentDaoImpl::findAttachmentByAttachmentId(long long attachmentId)
{
    SQLiteStatementWrapper find(m_needs->preparedStatement(kFindById));
    find.bind(qint64(attachmentId));
    // An unknown id gives a default-constructed Attachment, not an error.
    return find.nextRow() ? fromRow(&find) : Attachment();
}

AttachmentSet AttachmentDaoImpl::selectAttachmentsByTextMessageId(long long textMessageId)
{
    SQLiteStatementWrapper select(m_needs->preparedStatement(kSelectByTextMessage));
    select.bind(qint64(textMessageId));
    return readAll(&select);
}

AttachmentSet AttachmentDaoImpl::selectAttachmentsByAttachmentIds(FlatSet<long long> const& ids)
{
    QList<Attachment> attachments;
    // The chunks come in ascending id order and each one is sorted by the query, so the appended
    // rows ascend over the whole set. Ids without a row are left out, so the result can be smaller
    // than ids.
    IdSetQuery::forEachRow(m_needs, QStringLiteral("SELECT * FROM ATTACHMENT WHERE ATTACHMENT_ID IN ("), ids,
                           QStringLiteral(") ORDER BY ATTACHMENT_ID ASC"),
                           [&](SQLiteStatementWrapper* row) { attachments.append(fromRow(row)); });
    return AttachmentSet(attachments);
}

EntityIdToLastModifiedMap AttachmentDaoImpl::attachmentIdToLastModifiedMap(long long roomId)
{
    SQLiteStatementWrapper select(m_needs->preparedStatement(kLastModifiedInRoom));
    select.bind(qint64(roomId));
    return readLastModifiedMap(&select);
}

EntityIdToLastModifiedMap AttachmentDaoImpl::attachmentIdToLastModifiedMap(long long roomId, EntityIdRange const& range)
{
    SQLiteStatementWrapper select(m_needs->preparedStatement(kLastModifiedInIdRange));
    // The marks are bound in text order: room, lower end, upper end.
    select.bind(qint64(roomId));
    select.bind(qint64(range.from()));
    select.bind(qint64(range.to()));
    return readLastModifiedMap(&select);
}

FlatSet<long long> AttachmentDaoImpl::attachmentIdsByUserId(long long userId)
{
    QList<qint64> ids;
    // Yields ids alone, without building attachments; a user without any gives an empty set.
    SQLiteStatementWrapper select(m_needs->preparedStatement(kIdsByAuthor));
    select.bind(qint64(userId));
    while (select.nextRow())
        ids.append(select.nextInt64());
    return FlatSet<qint64>(ids);
}

void AttachmentDaoImpl::deleteAttachmentsByTextMessageId(long long textMessageId)
{
    deleteById(kDeleteByTextMessage, textMessageId);
}

void AttachmentDaoImpl::deleteAttachmentsByUserId(long long userId)
{
    deleteById(kDeleteByAuthor, userId);
}

QByteArray AttachmentDaoImpl::attachmentSummaryChecksum(long long roomId, int pageSize)
{
    // Reads the ids and times of the whole room, whatever the page size; the split into pages
    // happens on the map in memory. A change of any last-modified time in the room therefore
    // enters the checksum's input.
    return attachmentIdToLastModifiedMap(roomId).paginate(qint64(pageSize)).calculateChecksum();
}

long long AttachmentDaoImpl::attachmentCount()
{
    SQLiteStatementWrapper count(m_needs->preparedStatement(kCount));
    // COUNT gives one row even for an empty table, so the 0 is a mere fallback.
    return count.nextRow() ? count.nextInt64() : 0;
}

// Runs a delete text with a single mark; id is whatever that mark compares with: an attachment,
// room, message or user id. The text has to be one of the constants above, since statements are
// looked up by the address of the literal and not by its content.
void AttachmentDaoImpl::deleteById(const char* sql, qint64 id)
{
    SQLiteStatementWrapper remove(m_needs->preparedStatement(sql));
    remove.bind(id);
    remove.exec();
}

}  // namespace storage_impl
