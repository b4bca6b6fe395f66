/*
 * Packs a start time and a length into 16 bytes and back, with an empty array standing for the
 * null value. A set value of 0 and 0 still gives 16 bytes, so it stays distinct from null on the
 * way back.
 */
#include "DateTimeDuration.h"

#include <QDateTime>
#include <QDebug>
#include <QtEndian>

namespace {

constexpr int kSerializedLength = 16;

}  // namespace

DateTimeDuration::DateTimeDuration(qint64 dateTimeUtcMillis, qint64 durationMillis)
    : m_isNull(false)
    , m_dateTimeUtcMillis(dateTimeUtcMillis)
    , m_durationMillis(durationMillis)
{
}

QByteArray DateTimeDuration::toByteArray() const
{
    if (m_isNull)
        return QByteArray();
    // The buffer may start uninitialized because the two writes fill it: bytes 0 to 7 with the
    // start, 8 to 15 with the duration.
    QByteArray bytes(kSerializedLength, Qt::Uninitialized);
    qToLittleEndian<qint64>(m_dateTimeUtcMillis, bytes.data());
    qToLittleEndian<qint64>(m_durationMillis, bytes.data() + 8);
    return bytes;
}

DateTimeDuration DateTimeDuration::fromByteArray(const QByteArray& serializedForm)
{
    if (serializedForm.isEmpty())
        return DateTimeDuration();
    if (serializedForm.size() != kSerializedLength) {
        qCritical() << "Wrong serializedForm.length()" << serializedForm.size();
        return DateTimeDuration();
    }
    return DateTimeDuration(qFromLittleEndian<qint64>(serializedForm.constData()),
                            qFromLittleEndian<qint64>(serializedForm.constData() + 8));
}

QString DateTimeDuration::toDebugString() const
{
    if (m_isNull)
        return QStringLiteral("DateTimeDuration[Null]");
    // One arg() call with three strings replaces the markers in a single pass, so text from one
    // value is not searched for markers again.
    return QStringLiteral("DateTimeDuration[m_dateTimeUtcMillis=%1 (%2), m_durationMillis=%3]")
        .arg(QString::number(m_dateTimeUtcMillis),
             QDateTime::fromMSecsSinceEpoch(m_dateTimeUtcMillis).toString(Qt::TextDate),
             QString::number(m_durationMillis));
}

bool DateTimeDuration::operator==(const DateTimeDuration& other) const
{
    return m_isNull == other.m_isNull && m_dateTimeUtcMillis == other.m_dateTimeUtcMillis
        && m_durationMillis == other.m_durationMillis;
}
