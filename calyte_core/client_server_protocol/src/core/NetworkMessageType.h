#pragma once

#include "FlatSet.h"
#include "NetworkMessageTypeList.h"

#include <QHashFunctions>
#include <QString>
#include <QtGlobal>

namespace client_server_protocol {

// The type of a client-server message: the 16-bit number at the head of every envelope, which
// also names the message's class.
class NetworkMessageType
{
public:
#define CALYTE_NMT_ENUMERATOR(value, name, classState, errorForm, request) name = value,
    enum Value : qint16 { CALYTE_NETWORK_MESSAGE_TYPES(CALYTE_NMT_ENUMERATOR) };
#undef CALYTE_NMT_ENUMERATOR

    // Wraps the value without a check: only fromInt() validates numbers from outside.
    // Implicit, so that a type reads like its enumerator.
    NetworkMessageType(Value value)
        : m_value(value)
    {
    }

    Value value() const { return m_value; }
    QString name() const;

    // Unknown for a number that is no value of the table.
    static NetworkMessageType fromInt(int value);
    // Every value of the table, ascending, Unknown and the compression marker included.
    static const FlatSet<short>& all();

    // False for the messages carrying pictures, thumbnails and media frames, which are
    // compressed already.
    bool isCompressionWorthIt() const;

    bool operator==(const NetworkMessageType& other) const { return m_value == other.m_value; }
    bool operator!=(const NetworkMessageType& other) const { return m_value != other.m_value; }
    bool operator<(const NetworkMessageType& other) const { return m_value < other.m_value; }

private:
    Value m_value;
};

inline size_t qHash(const NetworkMessageType& type, size_t seed = 0)
{
    return ::qHash(int(type.value()), seed);
}

}  // namespace client_server_protocol
