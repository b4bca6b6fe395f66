#pragma once

#include "HostPort.h"
#include "SslArgs.h"

#include <QString>
#include <QtGlobal>

// The periods of the server's own timers, in milliseconds. The server runs with the defaults;
// only tests shorten them.
struct CalyteServerIntervals
{
    // How long one second of the configured session time-outs lasts.
    qint64 sessionTimeoutSecondMillis = 1000;
    qint64 udpCryptKeyRotationMillis = 3600000;
    qint64 sessionPreservationMillis = 60000;
    // A data-sync notice waits this long for further requests, but no longer than the
    // maximum after its first request.
    qint64 dataSyncMergeMillis = 100;
    qint64 dataSyncMaxDelayMillis = 1000;
    // A native connection's read time-out, which also bounds how long its unsent answers may
    // stand still while it is not read; 0: the connections' own default.
    qint64 nativeReadTimeoutMillis = 0;
};

// The start-up settings of the server object, built once by the application from its command line.
class CalyteServerConfig
{
public:
    CalyteServerConfig(const HostPort& listenHostPort, const SslArgs& sslArgs, bool isCloudModeEnabled,
                       const QString& attachmentsDir, qint32 webApiSessionTimeoutInSec,
                       qint32 mobileSessionTimeoutInSec,
                       const CalyteServerIntervals& intervals = CalyteServerIntervals(),
                       const QString& knownLoginSourcesFilePath = QString());

    const HostPort& listenHostPort() const { return m_listenHostPort; }
    const SslArgs& sslArgs() const { return m_sslArgs; }
    bool isCloudModeEnabled() const { return m_isCloudModeEnabled; }
    const QString& attachmentsDir() const { return m_attachmentsDir; }
    qint32 webApiSessionTimeoutInSec() const { return m_webApiSessionTimeoutInSec; }
    qint32 mobileSessionTimeoutInSec() const { return m_mobileSessionTimeoutInSec; }
    const CalyteServerIntervals& intervals() const { return m_intervals; }
    // Where the accounts' known login sources are kept across starts; empty: in memory only.
    const QString& knownLoginSourcesFilePath() const { return m_knownLoginSourcesFilePath; }

private:
    HostPort m_listenHostPort;
    SslArgs m_sslArgs;
    bool m_isCloudModeEnabled;
    QString m_attachmentsDir;
    qint32 m_webApiSessionTimeoutInSec;
    qint32 m_mobileSessionTimeoutInSec;
    CalyteServerIntervals m_intervals;
    QString m_knownLoginSourcesFilePath;
};
