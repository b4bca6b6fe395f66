#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QtGlobal>

// Which users have read one text message, and when. A user without an entry has not read it.
class TextMessageReadTimestamps
{
public:
    TextMessageReadTimestamps() = default;

    // Replaces the user's entry, whether the new time is later or earlier.
    void insert(qint64 userId, qint64 readUtcMillis);
    bool contains(qint64 userId) const { return m_userIdToReadUtcMillis.contains(userId); }
    QList<qint64> userIds() const { return m_userIdToReadUtcMillis.keys(); }
    const QMap<qint64, qint64>& userIdToReadUtcMillisMap() const { return m_userIdToReadUtcMillis; }
    void clear() { m_userIdToReadUtcMillis.clear(); }

    // Pairs of raw little-endian user id and read time, ascending by user id.
    QByteArray toByteArray() const;
    // A short tail is ignored; the pairs before it are kept.
    static TextMessageReadTimestamps fromByteArray(const QByteArray& bytes);

    QString toString() const;

    bool operator==(const TextMessageReadTimestamps& other) const
    {
        return m_userIdToReadUtcMillis == other.m_userIdToReadUtcMillis;
    }
    bool operator!=(const TextMessageReadTimestamps& other) const { return !(*this == other); }

private:
    QMap<qint64, qint64> m_userIdToReadUtcMillis;
};
