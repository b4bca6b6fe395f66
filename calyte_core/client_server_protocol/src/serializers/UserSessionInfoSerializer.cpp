/*
 * Turns descriptions of user sessions into the elements used in message bodies and back. Lists are
 * containers of single-session forms, so a change to the four elements of a session affects both.
 * The client type is a plain number in the record and is written as it stands; only reading brings
 * it into the range of the enumeration.
 */
#include "UserSessionInfoSerializer.h"

#include "ClientType.h"
#include "EntityFormUtil.h"

namespace client_server_protocol_impl {

QByteArray UserSessionInfoSerializer::toByteArray(const UserSessionInfo& userSessionInfo)
{
    if (userSessionInfo.isNull())
        return QByteArray();
    ArgList args;
    args.appendByteArray(userSessionInfo.userSessionIdHash());
    args.appendInt64(userSessionInfo.userSessionCreatedUtcInMillis());
    // The address travels as one unsigned 32-bit number, not as text.
    args.appendUInt32(userSessionInfo.clientIpV4Address());
    args.appendInt8(userSessionInfo.clientType());
    return args.data();
}

QByteArray UserSessionInfoSerializer::toByteArray(const UserSessionInfoList& userSessionInfos)
{
    // The element type is named explicitly, so it need not be deduced from UserSessionInfoList.
    return EntityFormUtil::toContainerForm<UserSessionInfo>(
        userSessionInfos, [](const UserSessionInfo& userSessionInfo) { return toByteArray(userSessionInfo); });
}

bool UserSessionInfoSerializer::fromByteArray(const QByteArray& bytes, UserSessionInfo* userSessionInfo)
{
    if (bytes.isEmpty()) {
        *userSessionInfo = UserSessionInfo();
        return true;
    }
    ArgReader reader(bytes);
    const QByteArray userSessionIdHash = reader.nextByteArray();
    const qint64 createdUtcInMillis = reader.nextInt64();
    const quint32 clientIpV4Address = reader.nextUInt32();
    const qint8 clientType = reader.nextInt8();
    // Past this check the client type goes through the enumeration and back to a number, so the
    // record never keeps a received value the enumeration does not know.
    if (!EntityFormUtil::checkReader(reader))
        return false;
    *userSessionInfo = UserSessionInfo(userSessionIdHash, createdUtcInMillis, clientIpV4Address,
                                       qint8(ClientType::fromInt(clientType).value()));
    return true;
}

bool UserSessionInfoSerializer::fromByteArray(const QByteArray& bytes, UserSessionInfoList* userSessionInfos)
{
    QList<UserSessionInfo> list;
    const auto readUserSessionInfo = [](const QByteArray& infoBytes, UserSessionInfo* userSessionInfo) {
        return fromByteArray(infoBytes, userSessionInfo);
    };
    // The entries gather in a plain list, and *userSessionInfos is replaced only once the
    // container has been read.
    if (!EntityFormUtil::fromContainerForm(bytes, &list, readUserSessionInfo))
        return false;
    *userSessionInfos = UserSessionInfoList(list);
    return true;
}

}  // namespace client_server_protocol_impl
