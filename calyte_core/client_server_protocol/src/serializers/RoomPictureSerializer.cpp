/*
 * Converts room pictures through the shared picture form in EntityFormUtil; writing passes the
 * room id separately, while reading hands over only the output.
 */
#include "RoomPictureSerializer.h"

#include "EntityFormUtil.h"

namespace client_server_protocol_impl {

QByteArray RoomPictureSerializer::toByteArray(const RoomPicture& roomPicture)
{
    return EntityFormUtil::toPictureForm(roomPicture, roomPicture.roomId());
}

bool RoomPictureSerializer::fromByteArray(const QByteArray& bytes, RoomPicture* roomPicture)
{
    return EntityFormUtil::fromPictureForm(bytes, roomPicture);
}

}  // namespace client_server_protocol_impl
