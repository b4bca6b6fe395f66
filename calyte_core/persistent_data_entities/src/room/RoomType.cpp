#include "RoomType.h"

#include <QDebug>

RoomType RoomType::fromInt(int value)
{
    switch (value) {
    case Private:
        return Private;
    case Public:
        return Public;
    default:
        qCritical() << "Unexpected value:" << value;
        return Private;
    }
}

const FlatSet<RoomType>& RoomType::all()
{
    static const FlatSet<RoomType> values{Private, Public};
    return values;
}

QString RoomType::name() const
{
    switch (m_value) {
    case Private:
        return QStringLiteral("Private");
    case Public:
        return QStringLiteral("Public");
    }
    const QString number = QString::number(static_cast<int>(m_value));
    qCritical() << "Unexpected m_value:" << number;
    return number;
}
