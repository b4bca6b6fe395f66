/*
 * Holds text messages in one sorted list that callers can read but not change in place, since the
 * accessors and iterators are const. Changes go through the constructors and insert(), which keep
 * the order by id.
 */
#pragma once

#include "TextMessage.h"

#include <QList>
#include <QString>

// Text messages ascending by id, one message per id.
class TextMessageSet
{
public:
    TextMessageSet() = default;
    explicit TextMessageSet(const QList<TextMessage>& textMessages);
    explicit TextMessageSet(const TextMessage& textMessage);

    // Replaces a stored message with the same id whole.
    void insert(const TextMessage& textMessage);

    const QList<TextMessage>& textMessages() const { return m_textMessages; }
    qsizetype size() const { return m_textMessages.size(); }
    bool isEmpty() const { return m_textMessages.isEmpty(); }
    QList<TextMessage>::const_iterator begin() const { return m_textMessages.cbegin(); }
    QList<TextMessage>::const_iterator end() const { return m_textMessages.cend(); }

    QString toString() const;

    // Compares the lists position by position. As both are ordered by id without duplicates, the
    // order in which messages were inserted does not matter.
    bool operator==(const TextMessageSet& other) const { return m_textMessages == other.m_textMessages; }
    bool operator!=(const TextMessageSet& other) const { return !(*this == other); }

private:
    QList<TextMessage> m_textMessages;
};
