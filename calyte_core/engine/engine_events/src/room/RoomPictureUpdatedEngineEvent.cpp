/*
 * Builds the event for a changed room picture; the new picture is not in it, just the id of the
 * room it belongs to.
 */
#include "RoomPictureUpdatedEngineEvent.h"

#include "StringUtil.h"
#include "ToStringHelper.h"

RoomPictureUpdatedEngineEvent::RoomPictureUpdatedEngineEvent(qint64 roomId)
    : EngineEvent(EngineEventType::RoomPictureUpdated)
    , m_roomId(roomId)
{
}

QString RoomPictureUpdatedEngineEvent::toString() const
{
    ToStringHelper helper(StringUtil::shortClassNameFromFullMethodName(QString::fromUtf8(Q_FUNC_INFO)));
    helper.append(QStringLiteral("m_roomId"), QString::number(m_roomId));
    return helper.toString();
}
