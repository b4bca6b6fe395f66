#pragma once

#include "EnumerationValues.h"
#include "FlatSet.h"

#include <QString>
#include <QtGlobal>

// The values with their numbers, X(name, number).
#define CLIENT_TYPE_VALUES(X) \
    X(Unknown, 0)             \
    X(Windows, 1)             \
    X(MacOS, 2)               \
    X(LinuxDesktop, 3)        \
    X(Android, 4)             \
    X(iOS, 5)                 \
    X(Web, 6)

// The platform of a client application, carried by a login and kept by every user session and
// its snapshot. Sessions of mobile clients expire and are kept apart from desktop ones.
class ClientType
{
public:
    enum Value : qint8 { CLIENT_TYPE_VALUES(ENUMERATION_VALUE) };

    ClientType(Value value = Unknown)
        : m_value(value)
    {
    }

    // A number outside 0 to 6 is logged and gives Unknown.
    static ClientType fromInt(int value);
    static const FlatSet<ClientType>& all();

    int value() const { return m_value; }
    QString name() const;
    bool isMobile() const { return m_value == Android || m_value == iOS; }

    bool operator==(const ClientType& other) const { return m_value == other.m_value; }
    bool operator!=(const ClientType& other) const { return m_value != other.m_value; }
    bool operator<(const ClientType& other) const { return m_value < other.m_value; }

private:
    Value m_value;
};

inline size_t qHash(const ClientType& clientType, size_t seed = 0)
{
    return ::qHash(clientType.value(), seed);
}
