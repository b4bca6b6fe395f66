#include "ServerPropertyType.h"

#include <QDebug>

namespace {

struct Entry
{
    ServerPropertyType::Value value;
    const char* name;
};

const Entry Entries[] = {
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
};

const Entry* find(int value)
{
    for (const Entry& entry : Entries) {
        if (entry.value == value)
            return &entry;
    }
    return nullptr;
}

}  // namespace

QString ServerPropertyType::name() const
{
    const Entry* entry = find(m_value);
    if (entry == nullptr) {
        qCritical() << "Unexpected m_value:" << QString::number(m_value);
        return QString::number(m_value);
    }
    return QString::fromLatin1(entry->name);
}

ServerPropertyType ServerPropertyType::fromInt(int value)
{
    const Entry* entry = find(value);
    if (entry == nullptr) {
        qCritical() << "Unexpected value:" << value;
        return Undefined;
    }
    return entry->value;
}

const FlatSet<ServerPropertyType>& ServerPropertyType::all()
{
    static const FlatSet<ServerPropertyType> values = [] {
        QList<ServerPropertyType> list;
        for (const Entry& entry : Entries)
            list.append(entry.value);
        return FlatSet<ServerPropertyType>(list);
    }();
    return values;
}
