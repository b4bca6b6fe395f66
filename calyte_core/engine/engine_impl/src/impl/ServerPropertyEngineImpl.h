/*
 * Declares the engine for server-wide settings, each with a typed getter and setter over one kind
 * of stored property. The public setters meet in setServerProperty(), the getters in
 * storedProperty(), and engineEvent reports changes.
 */
#pragma once

#include "EngineEvent.h"
#include "ServerProperty.h"
#include "ServerPropertyEngine.h"
#include "ServerPropertyType.h"

class Engine;
class Storage;

namespace engine_impl {

class ServerPropertyEngineImpl final : public ServerPropertyEngine
{
    Q_OBJECT

public:
    ServerPropertyEngineImpl(Storage* storage, Engine* engine);

    GlobalPermissions basicGlobalPermissions() override;
    void setBasicGlobalPermissions(const GlobalPermissions& permissions) override;
    RoomPermissions basicPublicRoomPermissions() override;
    void setBasicPublicRoomPermissions(const RoomPermissions& permissions) override;
    RoomPermissions basicPrivateRoomPermissions() override;
    void setBasicPrivateRoomPermissions(const RoomPermissions& permissions) override;
    WebApiAccessTokens webApiAccessTokens() override;
    // Refuses, with a log entry, while the stored tokens cannot be read; otherwise the given set
    // replaces the whole stored set, so a caller must pass the tokens to be kept as well.
    void setWebApiAccessTokens(const WebApiAccessTokens& tokens) override;
    ServerPushNotificationOptions serverPushNotificationOptions() override;
    void setServerPushNotificationOptions(const ServerPushNotificationOptions& options) override;
    DirectoryServerOptions directoryServerOptions() override;
    void setDirectoryServerOptions(const DirectoryServerOptions& options) override;
    SmtpServerOptions smtpServerOptions() override;
    void setSmtpServerOptions(const SmtpServerOptions& options) override;
    UserSelfRegistrationOptions userSelfRegistrationOptions() override;
    void setUserSelfRegistrationOptions(const UserSelfRegistrationOptions& options) override;
    // Not const, because on the server side the first call creates, stores and announces the id.
    QByteArray serverId() override;
    void setServerId(const QByteArray& serverId) override;
    void resetServerId() override;
    SelfSignedSslCertificateOptions selfSignedSslCertificateOptions() override;
    void setSelfSignedSslCertificateOptions(const SelfSignedSslCertificateOptions& options) override;
    WebClientOptions webClientOptions() const override;
    void setWebClientOptions(const WebClientOptions& options) override;

signals:
    // Emitted only by setServerProperty(), with the new and the old record, after the new one is
    // stored.
    void engineEvent(const EngineEvent& event);

private:
    // Writes the property and announces it, unless it equals the stored one.
    void setServerProperty(const ServerProperty& property);
    // Const, so that const getters such as webClientOptions() can use it too.
    ServerProperty storedProperty(ServerPropertyType::Value type) const;

    // Not owned: the class has no destructor that would free it, and the getters and setters need
    // it alive.
    Storage* m_storage;
    [[maybe_unused]] Engine* m_engine;
};

}  // namespace engine_impl
