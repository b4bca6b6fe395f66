#pragma once

#include <QString>

// Byte counts in units of powers of 1024 with at most three digits: 1.50KB, 10.5MB, 100GB.
// Fractions are truncated, never rounded.
class DataSizeFormatter
{
public:
    static QString format(qint64 bytes);
    // "." and two digits: the share of value in 1024, truncated.
    static QString toPercentOf1024(int value);
    // 0 "B" to 6 "EB"; anything else "?".
    static QString toLengthUnit(int unit);
};
