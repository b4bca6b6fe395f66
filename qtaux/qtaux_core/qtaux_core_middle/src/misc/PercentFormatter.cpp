#include "PercentFormatter.h"

#include <cmath>

QString PercentFormatter::format(double part, double whole)
{
    if (whole == 0.0)
        return QStringLiteral("00.00%");
    const double hundredths = part / whole * 10000;
    // Half away from zero, kept in floating point so that huge shares cannot overflow an
    // integer; adding 0.0 turns a negative zero into zero.
    const double value = std::trunc(hundredths + std::copysign(0.5, hundredths)) / 100.0 + 0.0;
    // Two decimals exactly: the same text as six significant digits below 10000 percent, and
    // no exponent form above.
    return QString::number(value, 'f', 2) + QLatin1Char('%');
}
