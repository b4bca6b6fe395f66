/*
 * Formats a range as text, such as EntityIdRange[3..7], or EntityIdRange[Null] for a null one.
 */
#include "EntityIdRange.h"

QString EntityIdRange::toString() const
{
    const QString body = m_isNull ? QStringLiteral("Null")
                                  : QString::number(m_from) + QStringLiteral("..") + QString::number(m_to);
    return QStringLiteral("EntityIdRange[") + body + QLatin1Char(']');
}
