/*
 * Builds the event for a cleared room history, with its own copies of both id sets.
 */
#include "ChatHistoryClearedEngineEvent.h"

#include "StringUtil.h"
#include "ToStringHelper.h"

// The two sets have the same type, so their order matters: attachments first, then users.
ChatHistoryClearedEngineEvent::ChatHistoryClearedEngineEvent(qint64 roomId,
                                                             const FlatSet<qint64>& deletedAttachmentIds,
                                                             const FlatSet<qint64>& usersToNotify)
    : EngineEvent(EngineEventType::ChatHistoryCleared)
    , m_roomId(roomId)
    , m_deletedAttachmentIds(deletedAttachmentIds)
    , m_usersToNotify(usersToNotify)
{
}

QString ChatHistoryClearedEngineEvent::toString() const
{
    ToStringHelper helper(StringUtil::shortClassNameFromFullMethodName(QString::fromUtf8(Q_FUNC_INFO)));
    helper.append(QStringLiteral("m_roomId"), QString::number(m_roomId));
    // Prints the count instead of the ids, so the text stays short after a large deletion: ids 4,
    // 5 and 6 give 3.
    helper.append(QStringLiteral("m_deletedAttachmentIds.size()"), QString::number(m_deletedAttachmentIds.size()));
    helper.append(QStringLiteral("m_usersToNotify"), m_usersToNotify);
    return helper.toString();
}
