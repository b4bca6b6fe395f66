/*
 * Builds the event for changed messages from two sets, now and before, and prints both in that
 * order.
 */
#include "TextMessagesUpdatedEngineEvent.h"

#include "StringUtil.h"
#include "ToStringHelper.h"

// The sets share one type, so the compiler does not notice a swap: the current messages come
// first.
TextMessagesUpdatedEngineEvent::TextMessagesUpdatedEngineEvent(const TextMessageSet& textMessages,
                                                               const TextMessageSet& oldTextMessages)
    : EngineEvent(EngineEventType::TextMessagesUpdated)
    , m_textMessages(textMessages)
    , m_oldTextMessages(oldTextMessages)
{
}

QString TextMessagesUpdatedEngineEvent::toString() const
{
    ToStringHelper helper(StringUtil::shortClassNameFromFullMethodName(QString::fromUtf8(Q_FUNC_INFO)));
    helper.append(QStringLiteral("m_textMessages"), m_textMessages.toString());
    helper.append(QStringLiteral("m_oldTextMessages"), m_oldTextMessages.toString());
    return helper.toString();
}
