#include "Permission.h"

#include "ToStringHelper.h"

Permission::Permission(bool granted, const QString& denialReason)
    : m_isGranted(granted)
    , m_denialReason(denialReason)
{
}

QString Permission::displayText() const
{
    QString text = QStringLiteral("Permission ");
    if (m_isGranted) {
        text += QStringLiteral("granted");
    } else {
        text += QStringLiteral("denied");
        if (!m_denialReason.isEmpty())
            text += QStringLiteral(": ") + m_denialReason;
    }
    if (!text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    return text;
}

QString Permission::toString() const
{
    ToStringHelper helper(QStringLiteral("Permission"));
    helper.append(QStringLiteral("m_isGranted"), m_isGranted);
    helper.append(QStringLiteral("m_denialReason"), m_denialReason);
    return helper.toString();
}

bool Permission::operator==(const Permission& other) const
{
    return m_isGranted == other.m_isGranted && m_denialReason == other.m_denialReason;
}
