#pragma once

#include <QString>

class IpV4Address
{
public:
    // Most significant byte first: 0xC0A80001 gives 192.168.0.1.
    static QString toDotSeparatedString(quint32 address);
};
