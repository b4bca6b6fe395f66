/*
 * Keeps text messages in a list that is ascending by id with one message per id. The list
 * constructor sorts and removes duplicates once for the whole list, after which insert() puts in
 * one message at a time.
 */
#include "TextMessageSet.h"

#include "EntitySetAlgorithms.h"
#include "StringUtil.h"

#include <QStringList>

TextMessageSet::TextMessageSet(const QList<TextMessage>& textMessages)
    : m_textMessages(textMessages)
{
    sortByPrimaryKeyAndRemoveDuplicates(&m_textMessages);
}

// A single message is already sorted and unique, so this constructor skips the clean-up.
TextMessageSet::TextMessageSet(const TextMessage& textMessage)
    : m_textMessages{textMessage}
{
}

void TextMessageSet::insert(const TextMessage& textMessage)
{
    sortedInsert(&m_textMessages, textMessage);
}

QString TextMessageSet::toString() const
{
    QStringList texts;
    texts.reserve(m_textMessages.size());
    for (const TextMessage& textMessage : m_textMessages)
        texts.append(textMessage.toString());
    return StringUtil::shortClassNameFromFullMethodName(QString::fromUtf8(Q_FUNC_INFO)) + QLatin1Char('[')
        + texts.join(QStringLiteral(", ")) + QLatin1Char(']');
}
