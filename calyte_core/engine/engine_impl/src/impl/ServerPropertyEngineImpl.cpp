/*
 * Keeps typed server settings as ServerProperty records in storage. A getter fetches the record of
 * its type and converts it; a setter converts the value back and hands it to setServerProperty,
 * which writes and signals only a real change. Option getters fall back to a default while no row
 * is stored, whereas permissions and access tokens are converted from whatever the lookup
 * returned. Nothing is cached here, so a read goes to storage. Access tokens and the server id
 * have extra rules: unreadable tokens are not replaced, and a missing id is generated on the
 * server side.
 */
#include "ServerPropertyEngineImpl.h"

#include "Engine.h"
#include "RandomUtil.h"
#include "ServerPropertyChangedEngineEvent.h"
#include "Storage.h"

#include <QDebug>

namespace engine_impl {

namespace {

// Length in bytes, shared by the first id and by a reset, so both have the same size.
constexpr int kServerIdSize = 16;

// The stored record, or the given one while no row of the type is stored. A stored row is read
// as it is, also when it reads as a null record.
template <typename Record>
Record storedOr(const ServerProperty& property, Record (ServerProperty::*reader)() const, const Record& withoutRow)
{
    // The reader is a member function pointer, so the caller chooses the conversion. The fallback
    // is built by the caller before this test, even when a row exists.
    return property.isNull() ? withoutRow : (property.*reader)();
}

}  // namespace

ServerPropertyEngineImpl::ServerPropertyEngineImpl(Storage* storage, Engine* engine)
    : ServerPropertyEngine(engine)
    , m_storage(storage)
    , m_engine(engine)
{
}

GlobalPermissions ServerPropertyEngineImpl::basicGlobalPermissions()
{
    // There is no fallback at this level: while no row is stored, the result is what the
    // conversion makes of a null property.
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
    // The overload with an out parameter tells by its result whether the stored set could be read;
    // the plain getter above returns only the tokens and cannot make that difference visible. The
    // tokens read here serve the check alone.
    if (!storedProperty(ServerPropertyType::WebApiAccessTokens).toWebApiAccessTokens(&storedTokens)) {
        qCritical() << "The stored Web API access tokens cannot be read; they are not replaced";
        // The row stays as it was and no change event goes out; the log entry is the only trace.
        return;
    }
    setServerProperty(ServerProperty::fromWebApiAccessTokens(tokens));
}

ServerPushNotificationOptions ServerPropertyEngineImpl::serverPushNotificationOptions()
{
    return storedOr(storedProperty(ServerPropertyType::ServerPushNotificationOptions),
                    &ServerProperty::toServerPushNotificationOptions, ServerPushNotificationOptions::defaultValue());
}

void ServerPropertyEngineImpl::setServerPushNotificationOptions(const ServerPushNotificationOptions& options)
{
    setServerProperty(ServerProperty::fromServerPushNotificationOptions(options));
}

DirectoryServerOptions ServerPropertyEngineImpl::directoryServerOptions()
{
    // The same rule as for the push notification options: the default stands in only for a missing
    // row and is not written to storage by reading it.
    return storedOr(storedProperty(ServerPropertyType::DirectoryServerOptions),
                    &ServerProperty::toDirectoryServerOptions, DirectoryServerOptions::defaultValue());
}

void ServerPropertyEngineImpl::setDirectoryServerOptions(const DirectoryServerOptions& options)
{
    setServerProperty(ServerProperty::fromDirectoryServerOptions(options));
}

SmtpServerOptions ServerPropertyEngineImpl::smtpServerOptions()
{
    return storedOr(storedProperty(ServerPropertyType::SmtpServerOptions), &ServerProperty::toSmtpServerOptions,
                    SmtpServerOptions::defaultValue());
}

void ServerPropertyEngineImpl::setSmtpServerOptions(const SmtpServerOptions& options)
{
    setServerProperty(ServerProperty::fromSmtpServerOptions(options));
}

UserSelfRegistrationOptions ServerPropertyEngineImpl::userSelfRegistrationOptions()
{
    return storedOr(storedProperty(ServerPropertyType::UserSelfRegistrationOptions),
                    &ServerProperty::toUserSelfRegistrationOptions, UserSelfRegistrationOptions::defaultValue());
}

void ServerPropertyEngineImpl::setUserSelfRegistrationOptions(const UserSelfRegistrationOptions& options)
{
    setServerProperty(ServerProperty::fromUserSelfRegistrationOptions(options));
}

QByteArray ServerPropertyEngineImpl::serverId()
{
    const QByteArray storedServerId = storedProperty(ServerPropertyType::ServerId).toServerId();
    // A client returns what it has, which may be empty, and does not make up an id of its own.
    if (!storedServerId.isEmpty() || Engine::isClientSide())
        return storedServerId;
    // The first reader on the server side makes it.
    const QByteArray newServerId = RandomUtil::randomByteArray(kServerIdSize);
    // Stored before it is returned, so that the next call finds this id instead of drawing
    // another. This also emits a change event, so a plain read can signal.
    setServerProperty(ServerProperty::fromServerId(newServerId));
    return newServerId;
}

void ServerPropertyEngineImpl::setServerId(const QByteArray& serverId)
{
    setServerProperty(ServerProperty::fromServerId(serverId));
}

void ServerPropertyEngineImpl::resetServerId()
{
    // Draws a new id whether or not one is stored, and unlike serverId() does not ask which side
    // it runs on.
    setServerProperty(ServerProperty::fromServerId(RandomUtil::randomByteArray(kServerIdSize)));
}

SelfSignedSslCertificateOptions ServerPropertyEngineImpl::selfSignedSslCertificateOptions()
{
    // Here the fallback is a default-constructed record, where the other option getters use
    // defaultValue().
    return storedOr(storedProperty(ServerPropertyType::SelfSignedSslCertificateOptions),
                    &ServerProperty::toSelfSignedSslCertificateOptions, SelfSignedSslCertificateOptions());
}

void ServerPropertyEngineImpl::setSelfSignedSslCertificateOptions(const SelfSignedSslCertificateOptions& options)
{
    setServerProperty(ServerProperty::fromSelfSignedSslCertificateOptions(options));
}

WebClientOptions ServerPropertyEngineImpl::webClientOptions() const
{
    return storedOr(storedProperty(ServerPropertyType::WebClientOptions), &ServerProperty::toWebClientOptions,
                    WebClientOptions::defaultValue());
}

void ServerPropertyEngineImpl::setWebClientOptions(const WebClientOptions& options)
{
    setServerProperty(ServerProperty::fromWebClientOptions(options));
}

void ServerPropertyEngineImpl::setServerProperty(const ServerProperty& property)
{
    // Read before the write, because afterwards the old record is gone, and both the comparison
    // and the event need it.
    const ServerProperty oldProperty = storedProperty(property.type().value());
    // Setting the same value twice writes and signals once: the second call ends here, so
    // listeners are not woken for nothing.
    if (oldProperty == property)
        return;
    m_storage->serverPropertyDao()->insertOrReplaceServerProperty(property);
    // Emitted after the write, so a directly connected listener that reads the property back gets
    // the new value.
    emit engineEvent(ServerPropertyChangedEngineEvent(property, oldProperty));
}

ServerProperty ServerPropertyEngineImpl::storedProperty(ServerPropertyType::Value type) const
{
    // The single point where this class reads properties. The result is null when no row of the
    // type is stored, which storedOr() relies on.
    return m_storage->serverPropertyDao()->findServerPropertyByServerPropertyType(type);
}

}  // namespace engine_impl
