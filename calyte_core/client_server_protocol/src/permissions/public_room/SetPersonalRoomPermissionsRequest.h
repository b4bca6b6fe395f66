#pragma once

#include "MessageBody.h"
#include "RoomPermissions.h"

namespace client_server_protocol {

// An administrator or a moderator of the public room replaces a member's personal rights in it.
// The body holds the user id before the room id; the text shows the room first and no request id.
class SetPersonalRoomPermissionsRequest
    : public RequestOf<SetPersonalRoomPermissionsRequest, RequestText::WithoutRequestId>
{
public:
    SetPersonalRoomPermissionsRequest() = default;
    SetPersonalRoomPermissionsRequest(int requestId, qint64 userId, qint64 roomId,
                                      const RoomPermissions& personalRoomPermissions)
        : RequestOf(requestId)
        , m_userId(userId)
        , m_roomId(roomId)
        , m_personalRoomPermissions(personalRoomPermissions)
    {
    }

    qint64 userId() const { return m_userId; }
    qint64 roomId() const { return m_roomId; }
    const RoomPermissions& personalRoomPermissions() const { return m_personalRoomPermissions; }

    // A record that does not decode makes the body bad.
    static auto body()
    {
        return declareBody(CALYTE_ITEM(m_userId).notPrinted(), CALYTE_ITEM(m_roomId).notPrinted(),
                           CALYTE_ITEM(m_personalRoomPermissions));
    }

    QString toString() const override
    {
        ToStringHelper helper(type().name());
        helper.append(QStringLiteral("m_isNull"), isNull());
        helper.append(QStringLiteral("m_roomId"), QString::number(m_roomId));
        helper.append(QStringLiteral("m_userId"), QString::number(m_userId));
        bodyText(&helper);
        return helper.toString();
    }

private:
    qint64 m_userId = 0;
    qint64 m_roomId = 0;
    RoomPermissions m_personalRoomPermissions;
};

class SetPersonalRoomPermissionsResponse : public SimpleResponseOf<SetPersonalRoomPermissionsResponse>
{
public:
    using SimpleResponseOf::SimpleResponseOf;
};

}  // namespace client_server_protocol
