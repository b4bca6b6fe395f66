/*
 * Converts user pictures through the shared picture form in EntityFormUtil; writing passes the
 * user id separately, while reading hands over only the output.
 */
#include "UserPictureSerializer.h"

#include "EntityFormUtil.h"

namespace client_server_protocol_impl {

QByteArray UserPictureSerializer::toByteArray(const UserPicture& userPicture)
{
    return EntityFormUtil::toPictureForm(userPicture, userPicture.userId());
}

bool UserPictureSerializer::fromByteArray(const QByteArray& bytes, UserPicture* userPicture)
{
    return EntityFormUtil::fromPictureForm(bytes, userPicture);
}

}  // namespace client_server_protocol_impl
