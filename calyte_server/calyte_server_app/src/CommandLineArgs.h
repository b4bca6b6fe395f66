#pragma once

#include "HostPort.h"
#include "SslArgs.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QtGlobal>

class QCommandLineOption;
class QCoreApplication;

// The server's command line, parsed and validated. The constructor does not return on an error:
// it logs the reason and ends the process with status 1 (the help asked for ends with 0).
class CommandLineArgs
{
public:
    static constexpr qint32 DefaultWebApiSessionTimeoutInSec = 1800;
    static constexpr qint32 DefaultMobileSessionTimeoutInSec = 604800;

    explicit CommandLineArgs(const QCoreApplication& application);

    bool isCloudModeEnabled() const { return m_isCloudModeEnabled; }
    const HostPort& listenHostPort() const { return m_listenHostPort; }
    const QString& storageDir() const { return m_storageDir; }
    const SslArgs& sslArgs() const { return m_sslArgs; }
    bool createAdmin() const { return m_createAdmin; }
    bool changePassword() const { return m_changePassword; }
    const QString& userName() const { return m_userName; }
    const QString& password() const { return m_password; }
    const HostPort& controlServerHostPort() const { return m_controlServerHostPort; }
    qint32 idleTimeoutInSec() const { return m_idleTimeoutInSec; }
    qint32 webApiSessionTimeoutInSec() const { return m_webApiSessionTimeoutInSec; }
    qint32 mobileSessionTimeoutInSec() const { return m_mobileSessionTimeoutInSec; }
    const QString& testDataFillerConfigFilePath() const { return m_testDataFillerConfigFilePath; }
    // 0 unless given: the connections' own default.
    qint32 nativeReadTimeoutMillis() const { return m_nativeReadTimeoutMillis; }
    const QString& webRootDir() const { return m_webRootDir; }
    const QString& logDir() const { return m_logDir; }

    // '--name'
    static QString quote(const QCommandLineOption& option);
    // One example block of the help text.
    static QString example(const QString& title, const QList<QPair<QCommandLineOption, QString>>& options);

    // Overwrites, in the process's own argument memory, the values of the options that carry
    // secrets, so that the process list no longer shows them. Call after parsing.
    static void eraseSecretValues(int argc, char** argv);

private:
    bool m_isCloudModeEnabled = false;
    HostPort m_listenHostPort;
    QString m_storageDir;
    SslArgs m_sslArgs;
    bool m_createAdmin = false;
    bool m_changePassword = false;
    QString m_userName;
    QString m_password;
    HostPort m_controlServerHostPort;
    qint32 m_idleTimeoutInSec = 0;
    qint32 m_webApiSessionTimeoutInSec = DefaultWebApiSessionTimeoutInSec;
    qint32 m_mobileSessionTimeoutInSec = DefaultMobileSessionTimeoutInSec;
    QString m_testDataFillerConfigFilePath;
    qint32 m_nativeReadTimeoutMillis = 0;
    QString m_webRootDir;
    QString m_logDir;
};
