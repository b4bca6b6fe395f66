#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// The start and length of a meeting. The null value means that no date is set.
class DateTimeDuration
{
public:
    DateTimeDuration() = default;
    DateTimeDuration(qint64 dateTimeUtcMillis, qint64 durationMillis);

    bool isNull() const { return m_isNull; }
    qint64 dateTimeUtcMillis() const { return m_dateTimeUtcMillis; }
    qint64 durationMillis() const { return m_durationMillis; }

    // 16 raw little-endian bytes, or none for the null value.
    QByteArray toByteArray() const;
    static DateTimeDuration fromByteArray(const QByteArray& serializedForm);

    QString toDebugString() const;

    bool operator==(const DateTimeDuration& other) const;
    bool operator!=(const DateTimeDuration& other) const { return !(*this == other); }

private:
    bool m_isNull = true;
    qint64 m_dateTimeUtcMillis = 0;
    qint64 m_durationMillis = 0;
};
