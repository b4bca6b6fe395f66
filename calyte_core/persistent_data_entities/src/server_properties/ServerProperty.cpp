/*
 * Pairs a property type with serialised bytes, so that settings of different shapes fit one
 * uniform record. The typed factories encode a value under its type, and the getters decode the
 * bytes again on each call, giving a default-constructed value when the type does not match. Raw
 * bytes come in through fromTypeAndData(), which decodes and encodes them again. The permission
 * getters differ: they resolve the stored permissions through a chain that begins with everything
 * granted.
 */
#include "ServerProperty.h"

#include "GlobalPermissionsChain.h"
#include "RoomPermissionsChain.h"
#include "StringUtil.h"
#include "ToStringHelper.h"

#include <QDebug>

// Takes the bytes as they are, without checking that they suit the type; the factories are what
// keep the two matched. The record is non-null even when the data is empty.
ServerProperty::ServerProperty(const ServerPropertyType& type, const QByteArray& data)
    : m_isNull(false)
    , m_type(type)
    , m_data(data)
{
}

ServerProperty ServerProperty::fromBasicGlobalPermissions(const GlobalPermissions& permissions)
{
    return {ServerPropertyType::BasicGlobalPermissions, permissions.toByteArray()};
}

ServerProperty ServerProperty::fromWebApiAccessTokens(const WebApiAccessTokens& tokens)
{
    return {ServerPropertyType::WebApiAccessTokens, tokens.toByteArray()};
}

// Public and private room permissions share one byte format, so the type is all that tells the two
// properties apart.
ServerProperty ServerProperty::fromBasicPublicRoomPermissions(const RoomPermissions& permissions)
{
    return {ServerPropertyType::BasicPublicRoomPermissions, permissions.toByteArray()};
}

ServerProperty ServerProperty::fromBasicPrivateRoomPermissions(const RoomPermissions& permissions)
{
    return {ServerPropertyType::BasicPrivateRoomPermissions, permissions.toByteArray()};
}

ServerProperty ServerProperty::fromServerPushNotificationOptions(
    const ServerPushNotificationOptions& options)
{
    return {ServerPropertyType::ServerPushNotificationOptions, options.toByteArray()};
}

// Null options give empty data in a property that is itself non-null; toDirectoryServerOptions()
// turns that back into null options.
ServerProperty ServerProperty::fromDirectoryServerOptions(const DirectoryServerOptions& options)
{
    return {ServerPropertyType::DirectoryServerOptions, options.toByteArray()};
}

ServerProperty ServerProperty::fromSmtpServerOptions(const SmtpServerOptions& options)
{
    return {ServerPropertyType::SmtpServerOptions, options.toByteArray()};
}

ServerProperty ServerProperty::fromUserSelfRegistrationOptions(
    const UserSelfRegistrationOptions& options)
{
    return {ServerPropertyType::UserSelfRegistrationOptions, options.toByteArray()};
}

ServerProperty ServerProperty::fromSelfSignedSslCertificateOptions(
    const SelfSignedSslCertificateOptions& options)
{
    return {ServerPropertyType::SelfSignedSslCertificateOptions, options.toByteArray()};
}

ServerProperty ServerProperty::fromWebClientOptions(const WebClientOptions& options)
{
    return {ServerPropertyType::WebClientOptions, options.toByteArray()};
}

// The id is its own stored form, so toServerId() returns exactly these bytes.
ServerProperty ServerProperty::fromServerId(const QByteArray& serverId)
{
    return {ServerPropertyType::ServerId, serverId};
}

// Decoding and encoding again brings the data into the form the factories write, and replaces
// unreadable data by the fallback of its type. For example, unreadable directory options decode to
// null options, so the result is a non-null property with empty data. A server id and an
// unreadable token set keep their bytes.
ServerProperty ServerProperty::fromTypeAndData(const ServerPropertyType& type,
                                               const QByteArray& data)
{
    switch (type.value()) {
    case ServerPropertyType::Undefined:
        // The data is dropped without a log line, unlike for an unhandled type at the end.
        return ServerProperty();
    case ServerPropertyType::BasicGlobalPermissions:
        return fromBasicGlobalPermissions(GlobalPermissions::fromByteArray(data));
    case ServerPropertyType::WebApiAccessTokens: {
        // An unreadable set stays as stored: rewritten as the empty set, the next renewal would
        // store it and revoke every other user's token.
        WebApiAccessTokens tokens;
        // This overload is used because its result tells an unreadable set from an empty one.
        if (!WebApiAccessTokens::fromByteArray(data, &tokens))
            return {ServerPropertyType::WebApiAccessTokens, data};
        return fromWebApiAccessTokens(tokens);
    }
    case ServerPropertyType::BasicPublicRoomPermissions:
        return fromBasicPublicRoomPermissions(RoomPermissions::fromByteArray(data));
    case ServerPropertyType::BasicPrivateRoomPermissions:
        return fromBasicPrivateRoomPermissions(RoomPermissions::fromByteArray(data));
    case ServerPropertyType::ServerPushNotificationOptions:
        return fromServerPushNotificationOptions(ServerPushNotificationOptions::fromByteArray(data));
    case ServerPropertyType::DirectoryServerOptions:
        return fromDirectoryServerOptions(DirectoryServerOptions::fromByteArray(data));
    case ServerPropertyType::SmtpServerOptions:
        return fromSmtpServerOptions(SmtpServerOptions::fromByteArray(data));
    case ServerPropertyType::UserSelfRegistrationOptions:
        return fromUserSelfRegistrationOptions(UserSelfRegistrationOptions::fromByteArray(data));
    case ServerPropertyType::ServerId:
        return fromServerId(data);
    case ServerPropertyType::SelfSignedSslCertificateOptions:
        return fromSelfSignedSslCertificateOptions(
            SelfSignedSslCertificateOptions::fromByteArray(data));
    case ServerPropertyType::WebClientOptions:
        return fromWebClientOptions(WebClientOptions::fromByteArray(data));
    }
    // The switch has no default, so a compiler can warn about an enumerator without a case; a
    // value outside the cases arrives here and gives the null property.
    qCritical() << "Unhandled:" << type.name();
    return ServerProperty();
}

GlobalPermissions ServerProperty::toBasicGlobalPermissions() const
{
    // The null property grants everything. A non-null property of another type does not: it goes
    // through the chain with default-constructed permissions.
    if (m_isNull)
        return GlobalPermissions::allGranted();
    GlobalPermissionsChain chain;
    // Everything granted goes in first and the stored permissions second, the same order as in
    // resolvedRoomPermissions().
    chain.append(GlobalPermissions::allGranted());
    chain.append(m_type == ServerPropertyType::BasicGlobalPermissions
                     ? GlobalPermissions::fromByteArray(m_data)
                     : GlobalPermissions());
    return chain.derivative();
}

// Serves both room getters, which differ just in the type they expect. Comparing the type matters
// because the bytes of the other room kind would decode without complaint.
RoomPermissions ServerProperty::resolvedRoomPermissions(ServerPropertyType::Value type) const
{
    if (m_isNull)
        return RoomPermissions::allGranted();
    RoomPermissionsChain chain;
    chain.append(RoomPermissions::allGranted(), false);
    chain.append(m_type == type ? RoomPermissions::fromByteArray(m_data) : RoomPermissions(),
                 false);
    return chain.derivative();
}

RoomPermissions ServerProperty::toBasicPublicRoomPermissions() const
{
    return resolvedRoomPermissions(ServerPropertyType::BasicPublicRoomPermissions);
}

RoomPermissions ServerProperty::toBasicPrivateRoomPermissions() const
{
    return resolvedRoomPermissions(ServerPropertyType::BasicPrivateRoomPermissions);
}

// Gives the caller no sign that the bytes were unreadable; code that will store the set again
// needs the overload with the out parameter.
WebApiAccessTokens ServerProperty::toWebApiAccessTokens() const
{
    return m_type == ServerPropertyType::WebApiAccessTokens
        ? WebApiAccessTokens::fromByteArray(m_data)
        : WebApiAccessTokens();
}

// False means that token bytes are present but unreadable, and the set in out must then not be
// stored over them. A property of another type counts as success with an empty set.
bool ServerProperty::toWebApiAccessTokens(WebApiAccessTokens* out) const
{
    if (m_type != ServerPropertyType::WebApiAccessTokens) {
        *out = WebApiAccessTokens();
        return true;
    }
    return WebApiAccessTokens::fromByteArray(m_data, out);
}

// The type alone decides here; m_isNull is not consulted. The option getters below follow the same
// pattern.
ServerPushNotificationOptions ServerProperty::toServerPushNotificationOptions() const
{
    return m_type == ServerPropertyType::ServerPushNotificationOptions
        ? ServerPushNotificationOptions::fromByteArray(m_data)
        : ServerPushNotificationOptions();
}

// Null options can mean another type, empty data or unreadable data. None of these yields
// DirectoryServerOptions::defaultValue(), so applying the defaults is left to the caller.
DirectoryServerOptions ServerProperty::toDirectoryServerOptions() const
{
    return m_type == ServerPropertyType::DirectoryServerOptions
        ? DirectoryServerOptions::fromByteArray(m_data)
        : DirectoryServerOptions();
}

SmtpServerOptions ServerProperty::toSmtpServerOptions() const
{
    return m_type == ServerPropertyType::SmtpServerOptions ? SmtpServerOptions::fromByteArray(m_data)
                                                           : SmtpServerOptions();
}

UserSelfRegistrationOptions ServerProperty::toUserSelfRegistrationOptions() const
{
    return m_type == ServerPropertyType::UserSelfRegistrationOptions
        ? UserSelfRegistrationOptions::fromByteArray(m_data)
        : UserSelfRegistrationOptions();
}

// An empty result means another type or an id that was stored empty; nothing is decoded, so
// nothing can fail.
QByteArray ServerProperty::toServerId() const
{
    return m_type == ServerPropertyType::ServerId ? m_data : QByteArray();
}

// A null result covers another type, empty data and unreadable data alike; the last is also logged
// by the decoder.
SelfSignedSslCertificateOptions ServerProperty::toSelfSignedSslCertificateOptions() const
{
    return m_type == ServerPropertyType::SelfSignedSslCertificateOptions
        ? SelfSignedSslCertificateOptions::fromByteArray(m_data)
        : SelfSignedSslCertificateOptions();
}

WebClientOptions ServerProperty::toWebClientOptions() const
{
    return m_type == ServerPropertyType::WebClientOptions ? WebClientOptions::fromByteArray(m_data)
                                                          : WebClientOptions();
}

// Each case goes through the getter of its type, so the bytes are decoded anew and printing an
// unreadable property can itself write a critical log line.
QString ServerProperty::toString() const
{
    ToStringHelper helper(StringUtil::shortClassNameFromFullMethodName(Q_FUNC_INFO));
    helper.append(QStringLiteral("m_isNull"), m_isNull);
    helper.append(QStringLiteral("m_type"), m_type.name());
    switch (m_type.value()) {
    case ServerPropertyType::BasicGlobalPermissions:
        // Shows the permissions as resolved through the chain, which may differ from those in
        // m_data.
        helper.append(QStringLiteral("toBasicGlobalPermissions().toString()"),
                      toBasicGlobalPermissions().toString());
        break;
    case ServerPropertyType::WebApiAccessTokens:
        helper.append(QStringLiteral("toWebApiAccessTokens().toString()"),
                      toWebApiAccessTokens().toString());
        break;
    case ServerPropertyType::BasicPublicRoomPermissions:
        helper.append(QStringLiteral("toBasicPublicRoomPermissions().toString()"),
                      toBasicPublicRoomPermissions().toString());
        break;
    case ServerPropertyType::BasicPrivateRoomPermissions:
        helper.append(QStringLiteral("toBasicPrivateRoomPermissions().toString()"),
                      toBasicPrivateRoomPermissions().toString());
        break;
    case ServerPropertyType::ServerPushNotificationOptions:
        helper.append(QStringLiteral("toServerPushNotificationOptions().toString()"),
                      toServerPushNotificationOptions().toString());
        break;
    case ServerPropertyType::DirectoryServerOptions:
        // The nested text leaves out the administrative password, so it does not appear here
        // either.
        helper.append(QStringLiteral("toDirectoryServerOptions().toString()"),
                      toDirectoryServerOptions().toString());
        break;
    case ServerPropertyType::SmtpServerOptions:
        helper.append(QStringLiteral("toSmtpServerOptions().toString()"),
                      toSmtpServerOptions().toString());
        break;
    case ServerPropertyType::UserSelfRegistrationOptions:
        helper.append(QStringLiteral("toUserSelfRegistrationOptions().toString()"),
                      toUserSelfRegistrationOptions().toString());
        break;
    case ServerPropertyType::ServerId:
        helper.append(QStringLiteral("toServerId()"), toServerId());
        break;
    case ServerPropertyType::SelfSignedSslCertificateOptions:
        helper.append(QStringLiteral("toSelfSignedSslCertificateOptions().toString()"),
                      toSelfSignedSslCertificateOptions().toString());
        break;
    case ServerPropertyType::WebClientOptions:
        helper.append(QStringLiteral("toWebClientOptions().toString()"),
                      toWebClientOptions().toString());
        break;
    // Without a decoder for the type, the size stands in for the content.
    default:
        helper.append(QStringLiteral("m_type.name()"), m_type.name());
        helper.append(QStringLiteral("m_data.size()"), QString::number(m_data.size()));
        break;
    }
    return helper.toString();
}

bool ServerProperty::operator==(const ServerProperty& other) const
{
    // Compares encoded bytes, not decoded values: two properties with the same meaning but
    // different encodings are unequal. Encoding again in fromTypeAndData() makes such differences
    // less likely.
    return m_isNull == other.m_isNull && m_type == other.m_type && m_data == other.m_data;
}
