#pragma once

#include <QString>

class TimeUtil
{
public:
    // The instant in UTC with Qt's pattern letters; English month and day names.
    static QString formatDateTime(qint64 utcInMillis, const QString& pattern);
    // Compact duration such as 1d:1h:1m:1s:1z, starting at the largest non-zero unit; 0 gives "".
    static QString formatUptime(qint64 millis);
};
