/*
 * Copies each start-up setting into the object as it is given, without checking or converting it.
 * The class has no setters, so a setting changes later only if a whole other object is assigned
 * over this one.
 */
#include "CalyteServerConfig.h"

CalyteServerConfig::CalyteServerConfig(const HostPort& listenHostPort, const SslArgs& sslArgs,
                                       bool isCloudModeEnabled, const QString& attachmentsDir,
                                       qint32 webApiSessionTimeoutInSec, qint32 mobileSessionTimeoutInSec,
                                       const CalyteServerIntervals& intervals,
                                       const QString& knownLoginSourcesFilePath)
    : m_listenHostPort(listenHostPort)
    , m_sslArgs(sslArgs)
    , m_isCloudModeEnabled(isCloudModeEnabled)
    , m_attachmentsDir(attachmentsDir)
    , m_webApiSessionTimeoutInSec(webApiSessionTimeoutInSec)
    , m_mobileSessionTimeoutInSec(mobileSessionTimeoutInSec)
    , m_intervals(intervals)
    , m_knownLoginSourcesFilePath(knownLoginSourcesFilePath)
{
}
