/*
 * Gives severities their display names and lists them from most to least severe.
 */
#include "LogSeverity.h"

#include <QDebug>

QString LogSeverity::name() const
{
    switch (m_value) {
    case Fatal: return QStringLiteral("Fatal");
    case Critical: return QStringLiteral("Critical");
    case Warning: return QStringLiteral("Warning");
    case Info: return QStringLiteral("Info");
    case Debug: return QStringLiteral("Debug");
    }
    // Reached only for a number outside the enum; its digits then serve as the name.
    const QString digits = QString::number(m_value);
    qCritical() << "Unexpected m_value:" << digits;
    return digits;
}

QList<LogSeverity> LogSeverity::all()
{
    return {Fatal, Critical, Warning, Info, Debug};
}
