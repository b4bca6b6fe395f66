/*
 * Converts a room picture to and from a flat list of five elements. Writing and reading must keep
 * the same order and types, because the reader takes the elements in sequence.
 */
#include "RoomPictureSerializer.h"

#include "EntityFormUtil.h"

namespace client_server_protocol_impl {

QByteArray RoomPictureSerializer::toByteArray(const RoomPicture& roomPicture)
{
    // A null picture becomes the empty array, which fromByteArray turns back into a
    // default-constructed picture.
    if (roomPicture.isNull())
        return QByteArray();
    ArgList args;
    args.appendInt64(roomPicture.roomId());
    args.appendByteArray(roomPicture.imageData());
    args.appendByteArray(roomPicture.properties().toByteArray());
    args.appendInt64(roomPicture.createdUtcMillis());
    args.appendInt64(roomPicture.lastModifiedUtcMillis());
    return args.data();
}

bool RoomPictureSerializer::fromByteArray(const QByteArray& bytes, RoomPicture* roomPicture)
{
    // Handled before the reader exists, since empty input is a valid form here.
    if (bytes.isEmpty()) {
        *roomPicture = RoomPicture();
        return true;
    }
    ArgReader reader(bytes);
    const qint64 roomId = reader.nextInt64();
    const QByteArray imageData = reader.nextByteArray();
    const QByteArray properties = reader.nextByteArray();
    const qint64 createdUtcMillis = reader.nextInt64();
    const qint64 lastModifiedUtcMillis = reader.nextInt64();
    // One check covers all five reads; on failure *roomPicture keeps its old value.
    if (!EntityFormUtil::checkReader(reader))
        return false;
    *roomPicture = RoomPicture(roomId, imageData, RoomPictureProperties::fromByteArray(properties), createdUtcMillis,
                               lastModifiedUtcMillis);
    return true;
}

}  // namespace client_server_protocol_impl
