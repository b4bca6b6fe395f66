#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// The status of a user account; only Active accounts log in.
class UserStatus
{
public:
    enum Value : qint8 {
        Active = 0,
        Suspended = 1,
        DeletionInProgress = 2,
    };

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
