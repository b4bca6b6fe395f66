#pragma once

#include <QString>

// The answer of a permission check: granted, or denied with a reason (empty when none is given).
class Permission
{
public:
    // Denied without a reason.
    Permission() = default;
    Permission(bool granted, const QString& denialReason);

    static Permission granted() { return Permission(true, QString()); }
    static Permission denied(const QString& denialReason = QString()) { return Permission(false, denialReason); }

    bool isGranted() const { return m_isGranted; }
    bool isDenied() const { return !m_isGranted; }
    const QString& denialReason() const { return m_denialReason; }

    // The text an error response carries: "Permission granted." or "Permission denied" with the
    // reason after ": ", ending in one full stop.
    QString displayText() const;

    QString toString() const;

    bool operator==(const Permission& other) const;
    bool operator!=(const Permission& other) const { return !(*this == other); }

private:
    bool m_isGranted = false;
    QString m_denialReason;
};
