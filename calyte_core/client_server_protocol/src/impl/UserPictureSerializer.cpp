/*
 * Turns a user picture into five sequential elements, owner id first, and back again. A change to
 * the order or type of an element has to be made in both functions.
 */
#include "UserPictureSerializer.h"

#include "EntityFormUtil.h"

namespace client_server_protocol_impl {

QByteArray UserPictureSerializer::toByteArray(const UserPicture& userPicture)
{
    // Null pictures are written as no bytes at all, without an owner id.
    if (userPicture.isNull())
        return QByteArray();
    ArgList args;
    args.appendInt64(userPicture.userId());
    args.appendByteArray(userPicture.imageData());
    args.appendByteArray(userPicture.properties().toByteArray());
    args.appendInt64(userPicture.createdUtcMillis());
    args.appendInt64(userPicture.lastModifiedUtcMillis());
    return args.data();
}

bool UserPictureSerializer::fromByteArray(const QByteArray& bytes, UserPicture* userPicture)
{
    // The counterpart of the null case above: success, with any earlier picture in *userPicture
    // replaced.
    if (bytes.isEmpty()) {
        *userPicture = UserPicture();
        return true;
    }
    ArgReader reader(bytes);
    const qint64 userId = reader.nextInt64();
    const QByteArray imageData = reader.nextByteArray();
    const QByteArray properties = reader.nextByteArray();
    const qint64 createdUtcMillis = reader.nextInt64();
    const qint64 lastModifiedUtcMillis = reader.nextInt64();
    // The values read are used only after this check, so a damaged form leaves *userPicture
    // untouched.
    if (!EntityFormUtil::checkReader(reader))
        return false;
    *userPicture = UserPicture(userId, imageData, UserPictureProperties::fromByteArray(properties), createdUtcMillis,
                               lastModifiedUtcMillis);
    return true;
}

}  // namespace client_server_protocol_impl
