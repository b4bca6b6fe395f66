/*
 * Builds the room creation event; for room 30 the text is "virtual QString
 * RoomCreatedEngineEvent[m_roomId=30]".
 */
#include "RoomCreatedEngineEvent.h"

#include "StringUtil.h"
#include "ToStringHelper.h"

RoomCreatedEngineEvent::RoomCreatedEngineEvent(qint64 roomId)
    : EngineEvent(EngineEventType::RoomCreated)
    , m_roomId(roomId)
{
}

QString RoomCreatedEngineEvent::toString() const
{
    ToStringHelper helper(StringUtil::shortClassNameFromFullMethodName(QString::fromUtf8(Q_FUNC_INFO)));
    helper.append(QStringLiteral("m_roomId"), QString::number(m_roomId));
    return helper.toString();
}
