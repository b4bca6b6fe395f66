#include "UserStatus.h"

#include <QDebug>

namespace {

bool isKnown(int value)
{
    return value >= UserStatus::Active && value <= UserStatus::DeletionInProgress;
}

}  // namespace

UserStatus UserStatus::fromInt(int value)
{
    if (isKnown(value))
        return UserStatus(static_cast<Value>(value));
    qCritical() << "Unexpected intValue:" << value;
    return UserStatus(Suspended);
}

const QList<UserStatus>& UserStatus::all()
{
    static const QList<UserStatus> values{Active, Suspended, DeletionInProgress};
    return values;
}

QString UserStatus::name() const
{
    switch (m_value) {
    case Active:
        return QStringLiteral("Active");
    case Suspended:
        return QStringLiteral("Suspended");
    case DeletionInProgress:
        return QStringLiteral("DeletionInProgress");
    }
    const QString number = QString::number(m_value);
    qCritical() << "Unexpected m_value:" << number;
    return number;
}

bool UserStatus::isTransitionAllowed(Value newValue) const
{
    if (!isKnown(newValue)) {
        qCritical() << "Unexpected newValue:" << static_cast<int>(newValue);
        return false;
    }
    // Rows: current status; columns: new status.
    static constexpr bool kAllowed[3][3] = {
        {false, true, true},   // Active
        {true, false, true},   // Suspended
        {false, true, false},  // DeletionInProgress
    };
    if (!isKnown(m_value))
        return false;
    return kAllowed[m_value][newValue];
}
