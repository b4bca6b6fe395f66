#include "TimeUtil.h"

#include <QDateTime>
#include <QTimeZone>

QString TimeUtil::formatDateTime(qint64 utcInMillis, const QString& pattern)
{
    // QDateTime::toString writes month and day names in English whatever the system locale is.
    return QDateTime::fromMSecsSinceEpoch(utcInMillis, QTimeZone::utc()).toString(pattern);
}

QString TimeUtil::formatUptime(qint64 millis)
{
    // Unsigned, so that the absolute value of the smallest qint64 does not overflow.
    quint64 rest = millis < 0 ? 0 - static_cast<quint64>(millis) : static_cast<quint64>(millis);
    if (rest == 0)
        return QString();
    struct Unit
    {
        quint64 millis;
        const char* mark;
    };
    static const Unit units[] = {
        {86400000, "d:"}, {3600000, "h:"}, {60000, "m:"}, {1000, "s:"}, {1, "z"},
    };
    QString text;
    if (millis < 0)
        text += QLatin1Char('-');
    bool started = false;
    for (const Unit& unit : units) {
        const quint64 count = rest / unit.millis;
        rest %= unit.millis;
        if (count == 0 && !started)
            continue;
        started = true;
        text += QString::number(count) + QLatin1String(unit.mark);
    }
    return text;
}
