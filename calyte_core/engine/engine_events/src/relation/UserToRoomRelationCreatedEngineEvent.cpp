/*
 * Builds the event for a new membership from the two ids alone and prints both in decimal.
 */
#include "UserToRoomRelationCreatedEngineEvent.h"

#include "StringUtil.h"
#include "ToStringHelper.h"

// Both ids are qint64, so the compiler accepts them swapped: the user comes first.
UserToRoomRelationCreatedEngineEvent::UserToRoomRelationCreatedEngineEvent(qint64 userId, qint64 roomId)
    : EngineEvent(EngineEventType::UserToRoomRelationCreated)
    , m_userId(userId)
    , m_roomId(roomId)
{
}

QString UserToRoomRelationCreatedEngineEvent::toString() const
{
    ToStringHelper helper(StringUtil::shortClassNameFromFullMethodName(QString::fromUtf8(Q_FUNC_INFO)));
    helper.append(QStringLiteral("m_userId"), QString::number(m_userId));
    helper.append(QStringLiteral("m_roomId"), QString::number(m_roomId));
    return helper.toString();
}
