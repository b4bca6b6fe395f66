/*
 * Maps profile fields to directory attribute names and stores the map as pairs of key and name.
 * One table supplies both the supported keys and the default names. The constructor enters those
 * keys with empty names, and defaultValue() and fromByteArray() then overwrite entries, so stored
 * data may leave out a key and its name stays empty.
 */
#include "DirectoryFieldMapping.h"

#include "ArgList.h"
#include "ArgReader.h"
#include "StringUtil.h"

#include <QDebug>
#include <QStringList>

namespace {

// One row of the table; an empty attribute keeps the field listed but fills it from nothing by
// default.
struct DefaultAttribute
{
    UserPropertyKey::Value key;
    const char* attribute;
};

// In the order of userPropertyKeys().
const DefaultAttribute DefaultAttributes[] = {
    {UserPropertyKey::FirstName, "givenName"},
    {UserPropertyKey::MiddleName, "initials"},
    {UserPropertyKey::LastName, "sn"},
    {UserPropertyKey::Title, ""},
    {UserPropertyKey::UserAvatar, "thumbnailPhoto"},
    {UserPropertyKey::Nickname, "displayName"},
    {UserPropertyKey::DateOfBirth, ""},
    {UserPropertyKey::JobTitle, "title"},
    {UserPropertyKey::JobDepartment, "department"},
    {UserPropertyKey::JobDescription, ""},
    {UserPropertyKey::PhoneNumbers, "telephoneNumber"},
    {UserPropertyKey::EmailAddresses, "mail"},
    {UserPropertyKey::SocialProfileUrls, ""},
    {UserPropertyKey::PostalAddresses, "streetAddress"},
};

}  // namespace

DirectoryFieldMapping::DirectoryFieldMapping()
{
    for (const UserPropertyKey& key : userPropertyKeys())
        m_map.insert(key, QString());
}

const DirectoryFieldMapping& DirectoryFieldMapping::defaultValue()
{
    // Concurrent first callers still run the initialiser once, as the language guarantees for a
    // local static.
    static const DirectoryFieldMapping mapping = [] {
        DirectoryFieldMapping m;
        for (const DefaultAttribute& entry : DefaultAttributes)
            m.m_map.insert(entry.key, QString::fromLatin1(entry.attribute));
        return m;
    }();
    return mapping;
}

const QList<UserPropertyKey>& DirectoryFieldMapping::userPropertyKeys()
{
    // The list keeps the order of the table, whereas m_map iterates in the order of its keys.
    static const QList<UserPropertyKey> keys = [] {
        QList<UserPropertyKey> list;
        for (const DefaultAttribute& entry : DefaultAttributes)
            list.append(entry.key);
        return list;
    }();
    return keys;
}

QByteArray DirectoryFieldMapping::toByteArray() const
{
    ArgList args;
    // QMap iterates by ascending key, so equal mappings give the same bytes whatever the order of
    // insertion.
    for (auto it = m_map.cbegin(); it != m_map.cend(); ++it) {
        args.appendInt16(it.key().value());
        args.appendString(it.value());
    }
    return args.data();
}

DirectoryFieldMapping DirectoryFieldMapping::fromByteArray(const QByteArray& data)
{
    DirectoryFieldMapping mapping;
    ArgReader reader(data);
    // No count is stored; pairs are read until the data ends, and a repeated key replaces the
    // earlier name.
    while (reader.hasNext()) {
        const UserPropertyKey key = UserPropertyKey::fromInt(reader.nextInt16());
        const QString attribute = reader.nextString();
        if (!reader.hasError())
            mapping.m_map.insert(key, attribute);
    }
    if (reader.hasError()) {
        qCritical() << reader.errorText();
        // Pairs read before the failure are dropped too, so a half-read mapping is not returned.
        return DirectoryFieldMapping();
    }
    return mapping;
}

QString DirectoryFieldMapping::toString() const
{
    QStringList entries;
    for (auto it = m_map.cbegin(); it != m_map.cend(); ++it)
        entries.append(it.key().name() + QLatin1Char('=') + it.value());
    return StringUtil::shortClassNameFromFullMethodName(Q_FUNC_INFO) + QLatin1Char('[')
        + entries.join(QStringLiteral(", ")) + QLatin1Char(']');
}
