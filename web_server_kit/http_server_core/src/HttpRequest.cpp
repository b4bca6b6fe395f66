/*
 * Reads one piece of the request path as an integer, parsed into a local first so that the
 * caller's value changes only on success.
 */
#include "HttpRequest.h"

bool HttpRequest::requestPathSegmentAsInt64(int index, qint64* value) const
{
    // For "/items//42" the pieces are items and 42, so index 1 gives 42.
    const QStringList pieces = path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (index < 0 || index >= pieces.size())
        return false;
    bool ok = false;
    const qint64 number = pieces.at(index).toLongLong(&ok, 10);
    if (!ok)
        return false;
    *value = number;
    return true;
}
