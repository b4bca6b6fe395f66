/*
 * Builds the event for a removed room picture; it holds the room's id and nothing of the picture,
 * and the text shows that id.
 */
#include "RoomPictureDeletedEngineEvent.h"

#include "StringUtil.h"
#include "ToStringHelper.h"

RoomPictureDeletedEngineEvent::RoomPictureDeletedEngineEvent(qint64 roomId)
    : EngineEvent(EngineEventType::RoomPictureDeleted)
    , m_roomId(roomId)
{
}

QString RoomPictureDeletedEngineEvent::toString() const
{
    ToStringHelper helper(StringUtil::shortClassNameFromFullMethodName(QString::fromUtf8(Q_FUNC_INFO)));
    helper.append(QStringLiteral("m_roomId"), QString::number(m_roomId));
    return helper.toString();
}
