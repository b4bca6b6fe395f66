#include "PermissionState.h"

#include <QDebug>

QString PermissionState::name() const
{
    switch (m_value) {
    case Denied:
        return QStringLiteral("Denied");
    case Granted:
        return QStringLiteral("Granted");
    case Inherited:
        return QStringLiteral("Inherited");
    }
    const QString number = QString::number(m_value);
    qCritical() << "Unexpected m_value:" << number;
    return number;
}

PermissionState PermissionState::fromInt(int value)
{
    if (value >= Denied && value <= Inherited)
        return PermissionState(static_cast<Value>(value));
    qCritical() << "Unexpected intValue:" << value;
    return PermissionState(Inherited);
}

const QList<PermissionState>& PermissionState::all()
{
    static const QList<PermissionState> states{Denied, Granted, Inherited};
    return states;
}
