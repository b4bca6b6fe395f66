/*
 * Splits a byte count into 10-bit groups, one for each unit, picks the highest group that is not
 * zero and takes the fraction from the group below it. Negative counts are logged and shown as 0B.
 */
#include "DataSizeFormatter.h"

#include <QDebug>

QString DataSizeFormatter::format(qint64 bytes)
{
    if (bytes < 0) {
        qCritical() << "Invalid dataSize:" << bytes;
        bytes = 0;
    }
    const quint64 count = static_cast<quint64>(bytes);
    int groups[7];
    for (int i = 0; i < 7; ++i)
        groups[i] = static_cast<int>((count >> (10 * i)) & 1023);

    int unit = 0;
    for (int i = 6; i > 0; --i) {
        if (groups[i] != 0) {
            unit = i;
            break;
        }
    }
    // Four integer digits never show: 1000..1023 of a unit print as 0.9x of the next one.
    if (groups[unit] >= 1000)
        ++unit;
    QString text = QString::number(groups[unit]);
    // 1536 has groups 1 and 512, giving 1.50KB; 1000 moves up a unit and gives 0.97KB.
    if (unit > 0 && text.size() <= 2) {
        const QString fraction = toPercentOf1024(groups[unit - 1]);
        text += text.size() == 1 ? fraction : fraction.left(2);
    }
    return text + toLengthUnit(unit);
}

QString DataSizeFormatter::toPercentOf1024(int value)
{
    QString text = QStringLiteral(".");
    // Up to 102 the quotient has one digit: 102 gives .09, and 103 gives .10.
    if (value <= 102)
        text += QLatin1Char('0');
    return text + QString::number(static_cast<qint64>(value) * 100 / 1024);
}

QString DataSizeFormatter::toLengthUnit(int unit)
{
    static const char* const units[] = {"B", "KB", "MB", "GB", "TB", "PB", "EB"};
    if (unit < 0 || unit > 6)
        return QStringLiteral("?");
    return QString::fromLatin1(units[unit]);
}
