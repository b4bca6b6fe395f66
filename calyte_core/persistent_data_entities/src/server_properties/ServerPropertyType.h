#pragma once

#include "EnumerationValues.h"
#include "FlatSet.h"

#include <QString>
#include <QtGlobal>

// The values with their numbers, X(name, number).
#define SERVER_PROPERTY_TYPE_VALUES(X)     \
    X(Undefined, 0)                        \
    X(BasicGlobalPermissions, 1)           \
    X(WebApiAccessTokens, 2)               \
    X(BasicPublicRoomPermissions, 3)       \
    X(BasicPrivateRoomPermissions, 4)      \
    X(ServerPushNotificationOptions, 7)    \
    X(DirectoryServerOptions, 8)           \
    X(SmtpServerOptions, 9)                \
    X(UserSelfRegistrationOptions, 10)     \
    X(ServerId, 11)                        \
    X(SelfSignedSslCertificateOptions, 12) \
    X(WebClientOptions, 13)

// The kind of a server property. The numbers are stored and must not change; 5 and 6 are not
// used.
class ServerPropertyType
{
public:
    enum Value : quint8 { SERVER_PROPERTY_TYPE_VALUES(ENUMERATION_VALUE) };

    ServerPropertyType(Value value = Undefined)
        : m_value(value)
    {
    }

    Value value() const { return Value(m_value); }
    QString name() const;

    // A number that is not a type is logged and gives Undefined.
    static ServerPropertyType fromInt(int value);
    static const FlatSet<ServerPropertyType>& all();

    bool operator==(const ServerPropertyType& other) const { return m_value == other.m_value; }
    bool operator!=(const ServerPropertyType& other) const { return m_value != other.m_value; }
    bool operator<(const ServerPropertyType& other) const { return m_value < other.m_value; }

private:
    quint8 m_value;
};

inline size_t qHash(const ServerPropertyType& type, size_t seed = 0)
{
    return ::qHash(static_cast<int>(type.value()), seed);
}
