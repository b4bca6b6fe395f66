#pragma once

#include <QtGlobal>

// The kind of a push payload, as the mobile clients read it from the "type" key.
class PushPayloadType
{
public:
    enum Value : quint8 {
        Test = 1,
        TextMessage = 2,
        Nudge = 3,
        VoIp = 4,
    };

    PushPayloadType(Value value)
        : m_value(value)
    {
    }

    int value() const { return m_value; }

    bool operator==(const PushPayloadType& other) const { return m_value == other.m_value; }
    bool operator!=(const PushPayloadType& other) const { return m_value != other.m_value; }

private:
    Value m_value;
};
