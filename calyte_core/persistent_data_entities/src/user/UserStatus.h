#pragma once

#include "EnumerationValues.h"

#include <QList>
#include <QString>
#include <QtGlobal>

// The values with their numbers, X(name, number).
#define USER_STATUS_VALUES(X) \
    X(Active, 0)              \
    X(Suspended, 1)           \
    X(DeletionInProgress, 2)

// The status of a user account; only Active accounts log in.
class UserStatus
{
public:
    enum Value : qint8 { USER_STATUS_VALUES(ENUMERATION_VALUE) };

    UserStatus(Value value = Active)
        : m_value(value)
    {
    }

    // A number outside 0 to 2 is logged and gives Suspended, so a damaged value never unlocks
    // an account.
    static UserStatus fromInt(int value);
    // Active, Suspended, DeletionInProgress.
    static const QList<UserStatus>& all();

    Value value() const { return m_value; }
    QString name() const;

    // Whether an account in this status may be put into newValue. A change to the same status is
    // never allowed, and an account being deleted cannot be made active again.
    bool isTransitionAllowed(Value newValue) const;

    bool operator==(const UserStatus& other) const { return m_value == other.m_value; }
    bool operator!=(const UserStatus& other) const { return m_value != other.m_value; }

private:
    Value m_value;
};
