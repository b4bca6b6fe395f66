#pragma once

#include "FlatSet.h"

#include <QString>

// A level on the six-step password strength scale, with its display name and colour.
class PasswordStrength
{
public:
    enum Value : qint32 {
        Unacceptable = 0,
        VeryWeak = 1,
        Weak = 2,
        Reasonable = 3,
        Strong = 4,
        VeryStrong = 5,
    };

    PasswordStrength(Value value = Unacceptable)
        : m_value(value)
    {
    }

    static PasswordStrength fromInt(int value);
    static const FlatSet<PasswordStrength>& all();

    Value value() const { return Value(m_value); }
    QString name() const;
    // "#rrggbb"; empty for a value outside the scale.
    QString colorName() const;
    // The level's name for people, in the display language.
    QString displayName() const;

    bool operator==(const PasswordStrength& other) const { return m_value == other.m_value; }
    bool operator!=(const PasswordStrength& other) const { return m_value != other.m_value; }
    bool operator<(const PasswordStrength& other) const { return m_value < other.m_value; }

private:
    qint32 m_value;
};
