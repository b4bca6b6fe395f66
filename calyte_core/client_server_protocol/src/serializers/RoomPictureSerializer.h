#pragma once

#include "RoomPicture.h"

#include <QByteArray>

namespace client_server_protocol_impl {

// Room pictures inside message bodies; the image bytes travel as they are. A null picture is
// the empty form; the reader changes its output only when it returns true.
class RoomPictureSerializer
{
public:
    RoomPictureSerializer() = delete;

    static QByteArray toByteArray(const RoomPicture& roomPicture);
    static bool fromByteArray(const QByteArray& bytes, RoomPicture* roomPicture);
};

}  // namespace client_server_protocol_impl
