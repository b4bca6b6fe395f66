#pragma once

#include "UserPropertyKey.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

// Which directory attribute fills which profile field; an empty name means the field is not
// taken from the directory.
class DirectoryFieldMapping
{
public:
    // Every key of userPropertyKeys() mapped to an empty name.
    DirectoryFieldMapping();

    // The attributes of a usual LDAP directory.
    static const DirectoryFieldMapping& defaultValue();
    // The fourteen profile fields a directory can fill.
    static const QList<UserPropertyKey>& userPropertyKeys();

    // Empty when the key is not mapped.
    QString value(const UserPropertyKey& key) const { return m_map.value(key); }
    const QMap<UserPropertyKey, QString>& map() const { return m_map; }

    // An Int16 key and a String name per entry, empty names included.
    QByteArray toByteArray() const;
    // Unreadable data gives the all-empty mapping after a critical log line.
    static DirectoryFieldMapping fromByteArray(const QByteArray& data);

    QString toString() const;

    bool operator==(const DirectoryFieldMapping& other) const { return m_map == other.m_map; }
    bool operator!=(const DirectoryFieldMapping& other) const { return m_map != other.m_map; }

private:
    QMap<UserPropertyKey, QString> m_map;
};
