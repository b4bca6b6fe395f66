#pragma once

#include "ArgList.h"
#include "DirectoryFieldMapping.h"
#include "DirectoryServerOptions.h"
#include "LdapAttribute.h"
#include "SlapdTestServer.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace directory_test {

// The default mapping in inetOrgPerson names: jpegPhoto as the picture, description as the date
// of birth, the rest as the default has it.
inline DirectoryFieldMapping inetOrgPersonMapping()
{
    ArgList args;
    for (auto it = DirectoryFieldMapping::defaultValue().map().cbegin();
         it != DirectoryFieldMapping::defaultValue().map().cend(); ++it) {
        QString name = it.value();
        if (it.key() == UserPropertyKey::UserAvatar)
            name = QStringLiteral("jpegPhoto");
        else if (it.key() == UserPropertyKey::DateOfBirth)
            name = QStringLiteral("description");
        args.appendInt16(it.key().value());
        args.appendString(name);
    }
    return DirectoryFieldMapping::fromByteArray(args.data());
}

struct TestOptions
{
    quint16 port = 0;
    QString rootPassword;
    QString baseDn = test_support::SlapdTestServer::peopleDn();
    bool isDirectoryServerEnabled = true;
    bool isUserSyncEnabled = true;
    qint64 intervalMs = 3600000;
};

// Plain LDAP to 127.0.0.1 as the test slapd's root DN, users by uid, the inetOrgPerson mapping.
inline DirectoryServerOptions directoryOptions(const TestOptions& options)
{
    return DirectoryServerOptions(options.isDirectoryServerEnabled,
                                  HostPort(test_support::SlapdTestServer::host(), options.port), false,
                                  test_support::SlapdTestServer::rootDn(), options.rootPassword, options.baseDn,
                                  QStringLiteral("uid"), options.isUserSyncEnabled, options.intervalMs,
                                  inetOrgPersonMapping());
}

inline LdapAttribute textAttribute(const QString& name, const QStringList& values)
{
    LdapAttributeValueList list;
    for (const QString& value : values)
        list.append(LdapAttributeValue(value));
    return LdapAttribute(name, list);
}

}  // namespace directory_test
