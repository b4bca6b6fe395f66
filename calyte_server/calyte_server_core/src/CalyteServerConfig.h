#pragma once

#include "HostPort.h"
#include "SslArgs.h"

#include <QString>
#include <QtGlobal>

// The start-up settings of the server object, built once by the application from its command line.
class CalyteServerConfig
{
public:
    CalyteServerConfig(const HostPort& listenHostPort, const SslArgs& sslArgs, bool isCloudModeEnabled,
                       const QString& attachmentsDir, qint32 webApiSessionTimeoutInSec,
                       qint32 mobileSessionTimeoutInSec);

    const HostPort& listenHostPort() const { return m_listenHostPort; }
    const SslArgs& sslArgs() const { return m_sslArgs; }
    bool isCloudModeEnabled() const { return m_isCloudModeEnabled; }
    const QString& attachmentsDir() const { return m_attachmentsDir; }
    qint32 webApiSessionTimeoutInSec() const { return m_webApiSessionTimeoutInSec; }
    qint32 mobileSessionTimeoutInSec() const { return m_mobileSessionTimeoutInSec; }

private:
    HostPort m_listenHostPort;
    SslArgs m_sslArgs;
    bool m_isCloudModeEnabled;
    QString m_attachmentsDir;
    qint32 m_webApiSessionTimeoutInSec;
    qint32 m_mobileSessionTimeoutInSec;
};
