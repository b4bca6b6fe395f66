#pragma once

#include "FlatSet.h"

#include <QString>
#include <QtGlobal>

namespace calyte_server_control_protocol {

// The type of a control message: the little-endian int16 at the head of every message, which
// also names the message's class.
class NetworkMessageType
{
public:
    enum Value : qint16 {
        Unknown = 0,
        ServerErrorEvent = 1,
        PingRequest = 10,
        PingResponse = 11,
        ServerInitialInfoRequest = 12,
        ServerInitialInfoResponse = 13,
        CreateOrUpdateAdminAccountCommand = 14,
    };

    // Implicit, so that a type reads like its enumerator; only fromInt() checks numbers.
    NetworkMessageType(Value value = Unknown)
        : m_value(value)
    {
    }

    // Unknown, after a critical line, for a number that is no value of the table.
    static NetworkMessageType fromInt(int value);
    static NetworkMessageType fromInt16Value(qint16 value) { return fromInt(value); }
    static const FlatSet<NetworkMessageType>& all();

    Value value() const { return m_value; }
    QString name() const;

    bool operator==(const NetworkMessageType& other) const { return m_value == other.m_value; }
    bool operator!=(const NetworkMessageType& other) const { return m_value != other.m_value; }
    bool operator<(const NetworkMessageType& other) const { return m_value < other.m_value; }

private:
    Value m_value;
};

}  // namespace calyte_server_control_protocol
