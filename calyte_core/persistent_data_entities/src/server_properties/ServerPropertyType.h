#pragma once

#include "FlatSet.h"

#include <QString>
#include <QtGlobal>

// The kind of a server property. The numbers are stored and must not change; 5 and 6 are not
// used.
class ServerPropertyType
{
public:
    enum Value : quint8 {
        Undefined = 0,
        BasicGlobalPermissions = 1,
        WebApiAccessTokens = 2,
        BasicPublicRoomPermissions = 3,
        BasicPrivateRoomPermissions = 4,
        ServerPushNotificationOptions = 7,
        DirectoryServerOptions = 8,
        SmtpServerOptions = 9,
        UserSelfRegistrationOptions = 10,
        ServerId = 11,
        SelfSignedSslCertificateOptions = 12,
        WebClientOptions = 13,
    };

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
