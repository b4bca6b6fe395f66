/*
 * Hands not-found recognition to Permission and renders an outcome as text.
 */
#include "PermissionOutcome.h"

#include "Permission.h"
#include "ToStringHelper.h"

bool PermissionOutcome::isNotFoundText(const QString& text, QString* clientText)
{
    return Permission::isNotFoundText(text, clientText);
}

QString PermissionOutcome::toString() const
{
    // Indexed by the value of Kind, so the names must keep the enum's order: Fault, the last, is
    // 3.
    static const char* const KindNames[] = {"Permitted", "Forbidden", "NotFound", "Fault"};
    ToStringHelper helper(QStringLiteral("PermissionOutcome"));
    helper.append(QStringLiteral("m_kind"), KindNames[int(m_kind)]);
    helper.append(QStringLiteral("m_reason"), m_reason);
    return helper.toString();
}
