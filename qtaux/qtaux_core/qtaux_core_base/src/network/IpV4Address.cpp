/*
 * Shifts each byte down and masks it, so 0x0A000001 gives 10.0.0.1.
 */
#include "IpV4Address.h"

QString IpV4Address::toDotSeparatedString(quint32 address)
{
    return QString::number((address >> 24) & 0xff) + QLatin1Char('.')
           + QString::number((address >> 16) & 0xff) + QLatin1Char('.')
           + QString::number((address >> 8) & 0xff) + QLatin1Char('.') + QString::number(address & 0xff);
}
