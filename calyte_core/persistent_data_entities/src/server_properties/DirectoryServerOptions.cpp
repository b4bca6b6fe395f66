/*
 * Carries the directory connection, the search settings and the synchronisation schedule as one
 * record, stored as eleven items by position. toByteArray() and fromByteArray() must keep the same
 * order and types, since the items carry no names. The field mapping is nested as one byte array
 * with an encoding of its own. The null record and the default differ: null is stored as empty
 * data, while defaultValue() is a complete non-null record.
 */
#include "DirectoryServerOptions.h"

#include "ArgList.h"
#include "ArgReader.h"
#include "StringUtil.h"
#include "ToStringHelper.h"

#include <QDebug>

// A record made here is non-null even with the directory switched off. No value is checked, so the
// interval may be zero or negative.
DirectoryServerOptions::DirectoryServerOptions(
    bool isDirectoryServerEnabled, const HostPort& hostPort, bool isSslEnabled,
    const QString& adminDn, const QString& adminPassword, const QString& baseDnForUserAuth,
    const QString& attrNameForUserAuth, bool isUserSyncEnabled, qint64 userSyncIntervalInMillis,
    const DirectoryFieldMapping& fieldMapping)
    : m_isNull(false)
    , m_isDirectoryServerEnabled(isDirectoryServerEnabled)
    , m_hostPort(hostPort)
    , m_isSslEnabled(isSslEnabled)
    , m_adminDn(adminDn)
    , m_adminPassword(adminPassword)
    , m_baseDnForUserAuth(baseDnForUserAuth)
    , m_attrNameForUserAuth(attrNameForUserAuth)
    , m_isUserSyncEnabled(isUserSyncEnabled)
    , m_userSyncIntervalInMillis(userSyncIntervalInMillis)
    , m_fieldMapping(fieldMapping)
{
}

const DirectoryServerOptions& DirectoryServerOptions::defaultValue()
{
    // 3600000 is 60 * 60 * 1000 milliseconds, one hour. The synchronisation flag is already true
    // while the directory flag is false, so the former alone does not mean that a directory is in
    // use.
    static const DirectoryServerOptions options(false, HostPort(QString(), 636), true, QString(),
                                                QString(), QString(), QString(), true, 3600000,
                                                DirectoryFieldMapping::defaultValue());
    return options;
}

QByteArray DirectoryServerOptions::toByteArray() const
{
    if (m_isNull)
        return QByteArray();
    ArgList args;
    args.appendBool(m_isDirectoryServerEnabled);
    // The address takes two of the items. The port is written unsigned, so ports above 32767 fit
    // as well.
    args.appendString(m_hostPort.host());
    args.appendUInt16(m_hostPort.port());
    args.appendBool(m_isSslEnabled);
    args.appendString(m_adminDn);
    args.appendString(m_adminPassword);
    args.appendString(m_baseDnForUserAuth);
    args.appendString(m_attrNameForUserAuth);
    args.appendBool(m_isUserSyncEnabled);
    args.appendInt64(m_userSyncIntervalInMillis);
    // Nested as a single item, so the number of pairs in the mapping does not shift the outer
    // positions.
    args.appendByteArray(m_fieldMapping.toByteArray());
    return args.data();
}

DirectoryServerOptions DirectoryServerOptions::fromByteArray(const QByteArray& data)
{
    if (data.isEmpty())
        return DirectoryServerOptions();
    ArgReader reader(data);
    // An error already present after construction ends here, before an item is read.
    if (reader.hasError()) {
        qCritical() << reader.errorText();
        return DirectoryServerOptions();
    }
    // Read into locals in the order of toByteArray(), because the evaluation order of function
    // arguments is not fixed.
    const bool isDirectoryServerEnabled = reader.nextBool();
    const QString host = reader.nextString();
    const quint16 port = reader.nextUInt16();
    const bool isSslEnabled = reader.nextBool();
    const QString adminDn = reader.nextString();
    const QString adminPassword = reader.nextString();
    const QString baseDnForUserAuth = reader.nextString();
    const QString attrNameForUserAuth = reader.nextString();
    const bool isUserSyncEnabled = reader.nextBool();
    const qint64 userSyncIntervalInMillis = reader.nextInt64();
    const QByteArray fieldMapping = reader.nextByteArray();
    // One failed item discards the whole record, so a host is not returned with a port that could
    // not be read.
    if (reader.hasError()) {
        qCritical() << reader.errorText();
        return DirectoryServerOptions();
    }
    // The mapping is decoded after the check above. If its bytes alone are unreadable, the result
    // is still non-null, with the other ten values and an all-empty mapping, not the default
    // attributes.
    return DirectoryServerOptions(isDirectoryServerEnabled, HostPort(host, port), isSslEnabled,
                                  adminDn, adminPassword, baseDnForUserAuth, attrNameForUserAuth,
                                  isUserSyncEnabled, userSyncIntervalInMillis,
                                  DirectoryFieldMapping::fromByteArray(fieldMapping));
}

QString DirectoryServerOptions::toString() const
{
    ToStringHelper helper(StringUtil::shortClassNameFromFullMethodName(Q_FUNC_INFO));
    helper.append(QStringLiteral("m_isNull"), m_isNull);
    helper.append(QStringLiteral("m_isDirectoryServerEnabled"), m_isDirectoryServerEnabled);
    helper.append(QStringLiteral("m_hostPort.toString()"), m_hostPort.toString());
    helper.append(QStringLiteral("m_isSslEnabled"), m_isSslEnabled);
    // m_adminPassword is the one field left out, and not even its length is given.
    helper.append(QStringLiteral("m_adminDn"), m_adminDn);
    helper.append(QStringLiteral("m_baseDnForUserAuth"), m_baseDnForUserAuth);
    helper.append(QStringLiteral("m_attrNameForUserAuth"), m_attrNameForUserAuth);
    helper.append(QStringLiteral("m_isUserSyncEnabled"), m_isUserSyncEnabled);
    helper.append(QStringLiteral("m_userSyncIntervalInMillis"),
                  QString::number(m_userSyncIntervalInMillis));
    helper.append(QStringLiteral("m_fieldMapping.toString()"), m_fieldMapping.toString());
    return helper.toString();
}
