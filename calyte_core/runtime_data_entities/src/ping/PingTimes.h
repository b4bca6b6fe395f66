#pragma once

#include <QList>
#include <QMultiMap>
#include <QString>
#include <QtGlobal>

// The latest round-trip times of every session, keyed by user id: one list per session.
class PingTimes
{
public:
    PingTimes() = default;

    void insert(qint64 userId, const QList<short>& roundTripTimes)
    {
        m_userIdToRoundTripTimes.insert(userId, roundTripTimes);
    }

    const QMultiMap<qint64, QList<short>>& userIdToRoundTripTimes() const
    {
        return m_userIdToRoundTripTimes;
    }
    bool isEmpty() const { return m_userIdToRoundTripTimes.isEmpty(); }

    bool operator==(const PingTimes& other) const
    {
        return m_userIdToRoundTripTimes == other.m_userIdToRoundTripTimes;
    }
    bool operator!=(const PingTimes& other) const { return !(*this == other); }

    // One item per session, labelled with its user id; ids ascending, the sessions of one user
    // latest inserted first.
    QString toString() const;

private:
    QMultiMap<qint64, QList<short>> m_userIdToRoundTripTimes;
};
