/*
 * Builds the event for a changed room record from the room's id, which is also all that its text
 * shows.
 */
#include "RoomUpdatedEngineEvent.h"

#include "StringUtil.h"
#include "ToStringHelper.h"

RoomUpdatedEngineEvent::RoomUpdatedEngineEvent(qint64 roomId)
    : EngineEvent(EngineEventType::RoomUpdated)
    , m_roomId(roomId)
{
}

QString RoomUpdatedEngineEvent::toString() const
{
    ToStringHelper helper(StringUtil::shortClassNameFromFullMethodName(QString::fromUtf8(Q_FUNC_INFO)));
    helper.append(QStringLiteral("m_roomId"), QString::number(m_roomId));
    return helper.toString();
}
