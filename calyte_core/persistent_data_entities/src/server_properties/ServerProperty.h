#pragma once

#include "DirectoryServerOptions.h"
#include "GlobalPermissions.h"
#include "RoomPermissions.h"
#include "SelfSignedSslCertificateOptions.h"
#include "ServerPropertyType.h"
#include "ServerPushNotificationOptions.h"
#include "SmtpServerOptions.h"
#include "UserSelfRegistrationOptions.h"
#include "WebApiAccessTokens.h"
#include "WebClientOptions.h"

#include <QByteArray>
#include <QString>

// One server-wide setting as storage keeps it: its type and the stored form of its value.
// Properties built here always hold the canonical form of their value.
class ServerProperty
{
public:
    // The null property: type Undefined, no data.
    ServerProperty() = default;

    static ServerProperty fromBasicGlobalPermissions(const GlobalPermissions& permissions);
    static ServerProperty fromWebApiAccessTokens(const WebApiAccessTokens& tokens);
    static ServerProperty fromBasicPublicRoomPermissions(const RoomPermissions& permissions);
    static ServerProperty fromBasicPrivateRoomPermissions(const RoomPermissions& permissions);
    static ServerProperty fromServerPushNotificationOptions(const ServerPushNotificationOptions& options);
    static ServerProperty fromDirectoryServerOptions(const DirectoryServerOptions& options);
    static ServerProperty fromSmtpServerOptions(const SmtpServerOptions& options);
    static ServerProperty fromUserSelfRegistrationOptions(const UserSelfRegistrationOptions& options);
    static ServerProperty fromSelfSignedSslCertificateOptions(
        const SelfSignedSslCertificateOptions& options);
    static ServerProperty fromWebClientOptions(const WebClientOptions& options);
    static ServerProperty fromServerId(const QByteArray& serverId);

    // A stored row: the data is read with the type's record reader and written back, so older
    // and broken forms come out canonical. Undefined and unknown types give the null property.
    static ServerProperty fromTypeAndData(const ServerPropertyType& type, const QByteArray& data);

    bool isNull() const { return m_isNull; }
    const ServerPropertyType& type() const { return m_type; }
    const QByteArray& data() const { return m_data; }

    // The stored permissions resolved over all-granted: no right comes out Inherited.
    GlobalPermissions toBasicGlobalPermissions() const;
    RoomPermissions toBasicPublicRoomPermissions() const;
    RoomPermissions toBasicPrivateRoomPermissions() const;
    // The records below come out null (tokens and id: empty) when the type differs. Defaults
    // for a missing property are the engine's choice, not applied here.
    WebApiAccessTokens toWebApiAccessTokens() const;
    // For changing the set: false, with out untouched, when the stored set cannot be read, so
    // that the caller refuses to write rather than replace every token by its new one. Any
    // other type, the null property (nothing stored) among them, gives the empty set.
    bool toWebApiAccessTokens(WebApiAccessTokens* out) const;
    ServerPushNotificationOptions toServerPushNotificationOptions() const;
    DirectoryServerOptions toDirectoryServerOptions() const;
    SmtpServerOptions toSmtpServerOptions() const;
    UserSelfRegistrationOptions toUserSelfRegistrationOptions() const;
    QByteArray toServerId() const;
    SelfSignedSslCertificateOptions toSelfSignedSslCertificateOptions() const;
    WebClientOptions toWebClientOptions() const;

    QString toString() const;

    bool operator==(const ServerProperty& other) const;
    bool operator!=(const ServerProperty& other) const { return !(*this == other); }

private:
    ServerProperty(const ServerPropertyType& type, const QByteArray& data);

    RoomPermissions resolvedRoomPermissions(ServerPropertyType::Value type) const;

    bool m_isNull = true;
    ServerPropertyType m_type;
    QByteArray m_data;
};
