#pragma once

#include "UserPicture.h"

#include <QByteArray>

namespace client_server_protocol_impl {

// User pictures inside message bodies; the image bytes travel as they are. A null picture is
// the empty form; the reader changes its output only when it returns true.
class UserPictureSerializer
{
public:
    UserPictureSerializer() = delete;

    static QByteArray toByteArray(const UserPicture& userPicture);
    static bool fromByteArray(const QByteArray& bytes, UserPicture* userPicture);
};

}  // namespace client_server_protocol_impl
