/*
 * Builds the event for a removed user picture; the id is signed, so user -3 prints as m_userId=-3.
 */
#include "UserPictureDeletedEngineEvent.h"

#include "StringUtil.h"
#include "ToStringHelper.h"

UserPictureDeletedEngineEvent::UserPictureDeletedEngineEvent(qint64 userId)
    : EngineEvent(EngineEventType::UserPictureDeleted)
    , m_userId(userId)
{
}

QString UserPictureDeletedEngineEvent::toString() const
{
    ToStringHelper helper(StringUtil::shortClassNameFromFullMethodName(QString::fromUtf8(Q_FUNC_INFO)));
    helper.append(QStringLiteral("m_userId"), QString::number(m_userId));
    return helper.toString();
}
