/*
 * Builds the event for a batch of stored messages and prints the whole set together with the flag.
 */
#include "TextMessagesCreatedEngineEvent.h"

#include "StringUtil.h"
#include "ToStringHelper.h"

TextMessagesCreatedEngineEvent::TextMessagesCreatedEngineEvent(const TextMessageSet& textMessages, bool isNewlyCreated)
    : EngineEvent(EngineEventType::TextMessagesCreated)
    , m_textMessages(textMessages)
    , m_isNewlyCreated(isNewlyCreated)
{
}

QString TextMessagesCreatedEngineEvent::toString() const
{
    ToStringHelper helper(StringUtil::shortClassNameFromFullMethodName(QString::fromUtf8(Q_FUNC_INFO)));
    helper.append(QStringLiteral("m_textMessages"), m_textMessages.toString());
    // The flag goes to append() as a bool and prints as a word, as in m_isNewlyCreated=true.
    helper.append(QStringLiteral("m_isNewlyCreated"), m_isNewlyCreated);
    return helper.toString();
}
