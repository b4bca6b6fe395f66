/*
 * Builds the event for a set or replaced user picture from the user's id, which is the one field
 * its text shows.
 */
#include "UserPictureChangedEngineEvent.h"

#include "StringUtil.h"
#include "ToStringHelper.h"

UserPictureChangedEngineEvent::UserPictureChangedEngineEvent(qint64 userId)
    : EngineEvent(EngineEventType::UserPictureChanged)
    , m_userId(userId)
{
}

QString UserPictureChangedEngineEvent::toString() const
{
    ToStringHelper helper(StringUtil::shortClassNameFromFullMethodName(QString::fromUtf8(Q_FUNC_INFO)));
    helper.append(QStringLiteral("m_userId"), QString::number(m_userId));
    return helper.toString();
}
