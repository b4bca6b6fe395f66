/*
 * Joins the collected errors into one text, such as JsonReaderErrors[first; second].
 */
#include "JsonReaderErrors.h"

QString JsonReaderErrors::toString() const
{
    return QStringLiteral("JsonReaderErrors[") + m_errors.join(QStringLiteral("; ")) + QLatin1Char(']');
}
