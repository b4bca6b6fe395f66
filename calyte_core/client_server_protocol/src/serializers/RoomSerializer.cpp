/*
 * Turns a room, or a set of rooms, into the elements used in message bodies and back. A set is a
 * container of single-room forms, so both set methods work through the single-room ones. The
 * single-room writer and reader must name the same elements in the same order.
 */
#include "RoomSerializer.h"

#include "EntityFormUtil.h"

namespace client_server_protocol_impl {

QByteArray RoomSerializer::toByteArray(const Room& room)
{
    if (room.isNull())
        return QByteArray();
    ArgList args;
    args.appendInt64(room.roomId());
    args.appendInt8(room.roomType().value());
    args.appendString(room.roomName());
    args.appendByteArray(room.properties().toByteArray());
    args.appendInt64(room.createdUtcMillis());
    args.appendInt64(room.lastModifiedUtcMillis());
    return args.data();
}

QByteArray RoomSerializer::toByteArray(const RoomSet& rooms)
{
    return EntityFormUtil::toContainerForm(rooms.rooms(), [](const Room& room) { return toByteArray(room); });
}

bool RoomSerializer::fromByteArray(const QByteArray& bytes, Room* room)
{
    if (bytes.isEmpty()) {
        *room = Room();
        return true;
    }
    ArgReader reader(bytes);
    // Each read moves the reader on, so the values go into locals first: C++ does not fix the
    // order in which constructor arguments are evaluated.
    const qint64 roomId = reader.nextInt64();
    const qint8 roomType = reader.nextInt8();
    const QString roomName = reader.nextString();
    const QByteArray properties = reader.nextByteArray();
    const qint64 createdUtcMillis = reader.nextInt64();
    const qint64 lastModifiedUtcMillis = reader.nextInt64();
    if (!EntityFormUtil::checkReader(reader))
        return false;
    const RoomType type = RoomType::fromInt(roomType);
    *room = Room(roomId, type, roomName, RoomProperties::fromByteArray(properties), createdUtcMillis,
                 lastModifiedUtcMillis);
    return true;
}

bool RoomSerializer::fromByteArray(const QByteArray& bytes, RoomSet* rooms)
{
    // Filled aside, so that a refused container leaves *rooms as it was.
    QList<Room> list;
    const auto readRoom = [](const QByteArray& roomBytes, Room* room) { return fromByteArray(roomBytes, room); };
    if (!EntityFormUtil::fromContainerForm(bytes, &list, readRoom))
        return false;
    *rooms = RoomSet(list);
    return true;
}

}  // namespace client_server_protocol_impl
