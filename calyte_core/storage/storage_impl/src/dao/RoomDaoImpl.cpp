/*
 * Reads and writes rooms in the ROOM table, which the constructor creates. Each method takes a
 * prepared statement, binds the placeholders from left to right and runs it; both reading methods
 * turn rows into Room objects through readRoom. Properties are kept as one encoded blob, so SQL
 * cannot filter on them.
 */
#include "RoomDaoImpl.h"

#include "DaoImplNeeds.h"
#include "DatabaseSchema.h"
#include "SQLiteStatementWrapper.h"

namespace storage_impl {

namespace {

// A row that conflicts on a unique key is replaced as a whole, creation time included, so callers
// must pass a complete room.
const char kInsertRoom[] =
    "INSERT OR REPLACE INTO ROOM (ROOM_ID, ROOM_TYPE, ROOM_NAME, PROPERTIES, CREATED_UTC_MILLIS, "
    "LAST_MODIFIED_UTC_MILLIS) VALUES (?, ?, ?, ?, ?, ?)";
const char kFindRoom[] = "SELECT * FROM ROOM WHERE ROOM_ID = ?";
const char kSelectAllRooms[] = "SELECT * FROM ROOM ORDER BY ROOM_ID ASC";
const char kDeleteRoom[] = "DELETE FROM ROOM WHERE ROOM_ID = ?";

// Expects a row from SELECT * with the columns in table order. The values are read into locals
// first, since the order in which constructor arguments are evaluated is unspecified; the last
// column alone is read in place.
Room readRoom(SQLiteStatementWrapper* row)
{
    const qint64 roomId = row->nextInt64();
    const RoomType roomType = RoomType::fromInt(row->nextInt32());
    const QString roomName = row->nextString();
    const RoomProperties properties = RoomProperties::fromByteArray(row->nextByteArray());
    const qint64 createdUtcMillis = row->nextInt64();
    return Room(roomId, roomType, roomName, properties, createdUtcMillis, row->nextInt64());
}

}  // namespace

RoomDaoImpl::RoomDaoImpl(DaoImplNeeds* needs)
    : m_needs(needs)
{
    m_needs->execSqlQuery(DatabaseSchema::kCreateRoomTable);
}

long long RoomDaoImpl::nextRoomId()
{
    return m_needs->nextEntityId(EntityType::Room);
}

void RoomDaoImpl::insertOrReplaceRoom(Room const& room)
{
    SQLiteStatementWrapper insert(m_needs->preparedStatement(kInsertRoom));
    insert.bind(room.roomId());
    insert.bind(qint32(room.roomType().value()));
    insert.bind(room.roomName());
    insert.bind(room.properties().toByteArray());
    insert.bind(room.createdUtcMillis());
    insert.bind(room.lastModifiedUtcMillis());
    insert.exec();
}

Room RoomDaoImpl::findRoomByRoomId(long long roomId)
{
    SQLiteStatementWrapper find(m_needs->preparedStatement(kFindRoom));
    find.bind(qint64(roomId));
    // A missing room comes back as a default-constructed Room.
    return find.nextRow() ? readRoom(&find) : Room();
}

RoomSet RoomDaoImpl::selectAllRooms()
{
    RoomSet rooms;
    SQLiteStatementWrapper select(m_needs->preparedStatement(kSelectAllRooms));
    while (select.nextRow())
        rooms.insert(readRoom(&select));
    return rooms;
}

void RoomDaoImpl::deleteRoomByRoomId(long long roomId)
{
    SQLiteStatementWrapper remove(m_needs->preparedStatement(kDeleteRoom));
    remove.bind(qint64(roomId));
    remove.exec();
}

}  // namespace storage_impl
