/*
 * Builds the event for a deleted account, copying the ids of its attachments and of the users to
 * notify.
 */
#include "UserDeletedEngineEvent.h"

#include "StringUtil.h"
#include "ToStringHelper.h"

UserDeletedEngineEvent::UserDeletedEngineEvent(qint64 userId,
                                               const FlatSet<qint64>& deletedAttachmentIds,
                                               const FlatSet<qint64>& usersToNotify)
    : EngineEvent(EngineEventType::UserDeleted)
    , m_userId(userId)
    , m_deletedAttachmentIds(deletedAttachmentIds)
    , m_usersToNotify(usersToNotify)
{
}

QString UserDeletedEngineEvent::toString() const
{
    ToStringHelper helper(StringUtil::shortClassNameFromFullMethodName(QString::fromUtf8(Q_FUNC_INFO)));
    helper.append(QStringLiteral("m_userId"), QString::number(m_userId));
    // The label includes .size() because the value is the number of attachments, not their ids;
    // the users to notify are listed in full.
    helper.append(QStringLiteral("m_deletedAttachmentIds.size()"), QString::number(m_deletedAttachmentIds.size()));
    helper.append(QStringLiteral("m_usersToNotify"), m_usersToNotify);
    return helper.toString();
}
