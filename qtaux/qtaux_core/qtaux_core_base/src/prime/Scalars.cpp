/*
 * Wraps Qt's number parsing so that the result is written only on success.
 */
#include "Scalars.h"

bool Scalars::fromString(const QString& text, qint64* out, int base)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, base);
    if (!ok)
        return false;
    *out = value;
    return true;
}

bool Scalars::fromString(const QString& text, quint16* out, int base)
{
    bool ok = false;
    const quint64 value = text.toULongLong(&ok, base);
    // Parsed wide first, so that 65536 fails here instead of becoming 0 in the cast.
    if (!ok || value > 65535)
        return false;
    *out = static_cast<quint16>(value);
    return true;
}
