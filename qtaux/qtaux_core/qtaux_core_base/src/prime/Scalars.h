#pragma once

#include <QString>

// Number parsing with a success flag; on failure *out stays untouched.
class Scalars
{
public:
    static bool fromString(const QString& text, qint64* out, int base);
    static bool fromString(const QString& text, quint16* out, int base);
};
