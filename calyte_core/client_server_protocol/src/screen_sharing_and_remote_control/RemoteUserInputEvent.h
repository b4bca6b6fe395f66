#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// The master's input for the slave's shared screen in the room, passed on unchanged; the input
// bytes are opaque and printed by size only.
class RemoteUserInputEvent : public NetworkMessageOf<RemoteUserInputEvent>
{
public:
    RemoteUserInputEvent() = default;
    RemoteUserInputEvent(qint64 roomId, qint64 masterUserId, qint64 slaveUserId, const QByteArray& eventData)
        : NetworkMessageOf(NotNull())
        , m_roomId(roomId)
        , m_masterUserId(masterUserId)
        , m_slaveUserId(slaveUserId)
        , m_eventData(eventData)
    {
    }

    qint64 roomId() const { return m_roomId; }
    qint64 masterUserId() const { return m_masterUserId; }
    qint64 slaveUserId() const { return m_slaveUserId; }
    const QByteArray& eventData() const { return m_eventData; }

    static auto body()
    {
        return declareBody(CALYTE_ITEM(m_roomId), CALYTE_ITEM(m_masterUserId), CALYTE_ITEM(m_slaveUserId),
                           CALYTE_ITEM(m_eventData).shownAs(&eventDataText));
    }

private:
    static QString eventDataText(const QByteArray& eventData)
    {
        return QStringLiteral("QByteArray[size=%1]").arg(eventData.size());
    }

    qint64 m_roomId = -1;
    qint64 m_masterUserId = -1;
    qint64 m_slaveUserId = -1;
    QByteArray m_eventData;
};

}  // namespace client_server_protocol
