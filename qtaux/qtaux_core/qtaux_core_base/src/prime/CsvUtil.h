#pragma once

#include <QList>
#include <QString>
#include <type_traits>

// Comma-joined number lists, for diagnostic texts and the id lists of SQL statements.
class CsvUtil
{
public:
    template <typename T>
    static QString toCsv(const QList<T>& values, int base)
    {
        static_assert(std::is_integral_v<T> && std::is_signed_v<T>,
                      "toCsv is meant for signed integer lists");
        QString result;
        for (const T value : values) {
            if (!result.isEmpty())
                result += QLatin1Char(',');
            result += QString::number(value, base);
        }
        return result;
    }
};
