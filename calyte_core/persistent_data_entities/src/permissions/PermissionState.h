#pragma once

#include "EnumerationValues.h"

#include <QList>
#include <QString>
#include <QtGlobal>

// The values with their numbers, X(name, number).
#define PERMISSION_STATE_VALUES(X) \
    X(Denied, 0)                   \
    X(Granted, 1)                  \
    X(Inherited, 2)

// One right at one level: given, refused, or left to the levels before it. Stored as its
// number (an Int8 item) in the permission records.
class PermissionState
{
public:
    enum Value : quint8 { PERMISSION_STATE_VALUES(ENUMERATION_VALUE) };

    PermissionState(Value value)
        : m_value(value)
    {
    }

    Value value() const { return m_value; }
    QString name() const;

    // A number outside 0 to 2 is logged and read as Inherited.
    static PermissionState fromInt(int value);
    // Denied, Granted, Inherited, in that order.
    static const QList<PermissionState>& all();

    // The state a later level leaves: its own, unless it says Inherited.
    PermissionState overriddenBy(const PermissionState& other) const
    {
        return other.m_value == Inherited ? *this : other;
    }

    bool operator==(const PermissionState& other) const { return m_value == other.m_value; }
    bool operator!=(const PermissionState& other) const { return m_value != other.m_value; }

private:
    Value m_value;
};
