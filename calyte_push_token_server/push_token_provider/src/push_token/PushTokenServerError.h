#pragma once

#include <QtGlobal>

// The error code of a push-token service reply. Codes 1 to 5 are the service's own and are kept
// as their numbers.
class PushTokenServerError
{
public:
    enum Value : quint8 {
        NoError = 0,
        UnknownError = 100,
    };

    PushTokenServerError(Value value = NoError)
        : m_value(value)
    {
    }

    // 0 to 5 and 100 as they are; any other number is logged and gives UnknownError.
    static PushTokenServerError fromInt(int value);

    int value() const { return m_value; }

    bool operator==(const PushTokenServerError& other) const { return m_value == other.m_value; }
    bool operator!=(const PushTokenServerError& other) const { return m_value != other.m_value; }

private:
    quint8 m_value;
};
