#include "ServerPropertyType.h"

#include "EnumerationTable.h"

#include <QDebug>

namespace {

constexpr auto kTable = makeEnumerationTable<ServerPropertyType::Value>({
    {ServerPropertyType::Undefined, "Undefined"},
    {ServerPropertyType::BasicGlobalPermissions, "BasicGlobalPermissions"},
    {ServerPropertyType::WebApiAccessTokens, "WebApiAccessTokens"},
    {ServerPropertyType::BasicPublicRoomPermissions, "BasicPublicRoomPermissions"},
    {ServerPropertyType::BasicPrivateRoomPermissions, "BasicPrivateRoomPermissions"},
    {ServerPropertyType::ServerPushNotificationOptions, "ServerPushNotificationOptions"},
    {ServerPropertyType::DirectoryServerOptions, "DirectoryServerOptions"},
    {ServerPropertyType::SmtpServerOptions, "SmtpServerOptions"},
    {ServerPropertyType::UserSelfRegistrationOptions, "UserSelfRegistrationOptions"},
    {ServerPropertyType::ServerId, "ServerId"},
    {ServerPropertyType::SelfSignedSslCertificateOptions, "SelfSignedSslCertificateOptions"},
    {ServerPropertyType::WebClientOptions, "WebClientOptions"},
});

}  // namespace

ServerPropertyType ServerPropertyType::fromInt(int value)
{
    if (kTable.contains(value))
        return static_cast<Value>(value);
    qCritical() << "Unexpected value:" << value;
    return Undefined;
}

const FlatSet<ServerPropertyType>& ServerPropertyType::all()
{
    static const FlatSet<ServerPropertyType> values = kTable.toFlatSet<ServerPropertyType>();
    return values;
}

QString ServerPropertyType::name() const
{
    if (!kTable.contains(m_value))
        qCritical() << "Unexpected m_value:" << QString::number(static_cast<int>(m_value));
    return kTable.nameOrNumber(m_value);
}
