/*
 * Builds the event for an ended membership from the two ids and a copy of the users to notify, and
 * prints all three.
 */
#include "UserToRoomRelationDeletedEngineEvent.h"

#include "StringUtil.h"
#include "ToStringHelper.h"

UserToRoomRelationDeletedEngineEvent::UserToRoomRelationDeletedEngineEvent(qint64 userId,
                                                                           qint64 roomId,
                                                                           const FlatSet<qint64>& usersToNotify)
    : EngineEvent(EngineEventType::UserToRoomRelationDeleted)
    , m_userId(userId)
    , m_roomId(roomId)
    , m_usersToNotify(usersToNotify)
{
}

QString UserToRoomRelationDeletedEngineEvent::toString() const
{
    ToStringHelper helper(StringUtil::shortClassNameFromFullMethodName(QString::fromUtf8(Q_FUNC_INFO)));
    helper.append(QStringLiteral("m_userId"), QString::number(m_userId));
    helper.append(QStringLiteral("m_roomId"), QString::number(m_roomId));
    // The set is passed as it is and its elements are printed: 1, 5 and 12 give
    // m_usersToNotify={1,5,12}.
    helper.append(QStringLiteral("m_usersToNotify"), m_usersToNotify);
    return helper.toString();
}
