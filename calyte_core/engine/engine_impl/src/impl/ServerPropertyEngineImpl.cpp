#include "ServerPropertyEngineImpl.h"

#include "Engine.h"
#include "RandomUtil.h"
#include "ServerPropertyChangedEngineEvent.h"
#include "Storage.h"

#include <QDebug>

namespace engine_impl {

namespace {

constexpr int kServerIdSize = 16;

}  // namespace

ServerPropertyEngineImpl::ServerPropertyEngineImpl(Storage* storage, Engine* engine)
    : ServerPropertyEngine(engine)
    , m_storage(storage)
    , m_engine(engine)
{
}

GlobalPermissions ServerPropertyEngineImpl::basicGlobalPermissions()
{
    return storedProperty(ServerPropertyType::BasicGlobalPermissions).toBasicGlobalPermissions();
}

void ServerPropertyEngineImpl::setBasicGlobalPermissions(const GlobalPermissions& permissions)
{
    setServerProperty(ServerProperty::fromBasicGlobalPermissions(permissions));
}

RoomPermissions ServerPropertyEngineImpl::basicPublicRoomPermissions()
{
    return storedProperty(ServerPropertyType::BasicPublicRoomPermissions).toBasicPublicRoomPermissions();
}

void ServerPropertyEngineImpl::setBasicPublicRoomPermissions(const RoomPermissions& permissions)
{
    setServerProperty(ServerProperty::fromBasicPublicRoomPermissions(permissions));
}

RoomPermissions ServerPropertyEngineImpl::basicPrivateRoomPermissions()
{
    return storedProperty(ServerPropertyType::BasicPrivateRoomPermissions).toBasicPrivateRoomPermissions();
}

void ServerPropertyEngineImpl::setBasicPrivateRoomPermissions(const RoomPermissions& permissions)
{
    setServerProperty(ServerProperty::fromBasicPrivateRoomPermissions(permissions));
}

WebApiAccessTokens ServerPropertyEngineImpl::webApiAccessTokens()
{
    return storedProperty(ServerPropertyType::WebApiAccessTokens).toWebApiAccessTokens();
}

void ServerPropertyEngineImpl::setWebApiAccessTokens(const WebApiAccessTokens& tokens)
{
    // A caller that read an unreadable set as "no tokens" and added one would otherwise revoke
    // every other user's token.
    WebApiAccessTokens storedTokens;
    if (!storedProperty(ServerPropertyType::WebApiAccessTokens).toWebApiAccessTokens(&storedTokens)) {
        qCritical() << "The stored Web API access tokens cannot be read; they are not replaced";
        return;
    }
    setServerProperty(ServerProperty::fromWebApiAccessTokens(tokens));
}

ServerPushNotificationOptions ServerPropertyEngineImpl::serverPushNotificationOptions()
{
    const ServerProperty property = storedProperty(ServerPropertyType::ServerPushNotificationOptions);
    return property.isNull() ? ServerPushNotificationOptions::defaultValue() : property.toServerPushNotificationOptions();
}

void ServerPropertyEngineImpl::setServerPushNotificationOptions(const ServerPushNotificationOptions& options)
{
    setServerProperty(ServerProperty::fromServerPushNotificationOptions(options));
}

DirectoryServerOptions ServerPropertyEngineImpl::directoryServerOptions()
{
    const ServerProperty property = storedProperty(ServerPropertyType::DirectoryServerOptions);
    return property.isNull() ? DirectoryServerOptions::defaultValue() : property.toDirectoryServerOptions();
}

void ServerPropertyEngineImpl::setDirectoryServerOptions(const DirectoryServerOptions& options)
{
    setServerProperty(ServerProperty::fromDirectoryServerOptions(options));
}

SmtpServerOptions ServerPropertyEngineImpl::smtpServerOptions()
{
    const ServerProperty property = storedProperty(ServerPropertyType::SmtpServerOptions);
    return property.isNull() ? SmtpServerOptions::defaultValue() : property.toSmtpServerOptions();
}

void ServerPropertyEngineImpl::setSmtpServerOptions(const SmtpServerOptions& options)
{
    setServerProperty(ServerProperty::fromSmtpServerOptions(options));
}

UserSelfRegistrationOptions ServerPropertyEngineImpl::userSelfRegistrationOptions()
{
    const ServerProperty property = storedProperty(ServerPropertyType::UserSelfRegistrationOptions);
    return property.isNull() ? UserSelfRegistrationOptions::defaultValue() : property.toUserSelfRegistrationOptions();
}

void ServerPropertyEngineImpl::setUserSelfRegistrationOptions(const UserSelfRegistrationOptions& options)
{
    setServerProperty(ServerProperty::fromUserSelfRegistrationOptions(options));
}

QByteArray ServerPropertyEngineImpl::serverId()
{
    const QByteArray storedServerId = storedProperty(ServerPropertyType::ServerId).toServerId();
    if (!storedServerId.isEmpty() || Engine::isClientSide())
        return storedServerId;
    // The first reader on the server side makes it.
    const QByteArray newServerId = RandomUtil::randomByteArray(kServerIdSize);
    setServerProperty(ServerProperty::fromServerId(newServerId));
    return newServerId;
}

void ServerPropertyEngineImpl::setServerId(const QByteArray& serverId)
{
    setServerProperty(ServerProperty::fromServerId(serverId));
}

void ServerPropertyEngineImpl::resetServerId()
{
    setServerProperty(ServerProperty::fromServerId(RandomUtil::randomByteArray(kServerIdSize)));
}

SelfSignedSslCertificateOptions ServerPropertyEngineImpl::selfSignedSslCertificateOptions()
{
    const ServerProperty property = storedProperty(ServerPropertyType::SelfSignedSslCertificateOptions);
    return property.isNull() ? SelfSignedSslCertificateOptions() : property.toSelfSignedSslCertificateOptions();
}

void ServerPropertyEngineImpl::setSelfSignedSslCertificateOptions(const SelfSignedSslCertificateOptions& options)
{
    setServerProperty(ServerProperty::fromSelfSignedSslCertificateOptions(options));
}

WebClientOptions ServerPropertyEngineImpl::webClientOptions() const
{
    const ServerProperty property = storedProperty(ServerPropertyType::WebClientOptions);
    return property.isNull() ? WebClientOptions::defaultValue() : property.toWebClientOptions();
}

void ServerPropertyEngineImpl::setWebClientOptions(const WebClientOptions& options)
{
    setServerProperty(ServerProperty::fromWebClientOptions(options));
}

void ServerPropertyEngineImpl::setServerProperty(const ServerProperty& property)
{
    const ServerProperty oldProperty = storedProperty(property.type().value());
    if (oldProperty == property)
        return;
    m_storage->serverPropertyDao()->insertOrReplaceServerProperty(property);
    emit engineEvent(ServerPropertyChangedEngineEvent(property, oldProperty));
}

ServerProperty ServerPropertyEngineImpl::storedProperty(ServerPropertyType::Value type) const
{
    return m_storage->serverPropertyDao()->findServerPropertyByServerPropertyType(type);
}

}  // namespace engine_impl
