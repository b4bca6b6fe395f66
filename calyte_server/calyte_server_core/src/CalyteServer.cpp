#include "CalyteServer.h"

#include "CalyteServerHealthProbe.h"
#include "DirectoryServerSynchronizer.h"
#include "Engine.h"
#include "PushNotificationSender.h"

#include <QDateTime>

CalyteServer::CalyteServer(const CalyteServerConfig& config, Engine* engine, QObject* parent)
    : QObject(parent)
    , m_config(config)
    , m_startTimeUtcMillis(QDateTime::currentMSecsSinceEpoch())
    , m_engine(engine)
{
    m_pushNotificationSender = PushNotificationSender::createImpl(m_engine, this);
    m_healthProbe = new CalyteServerHealthProbe(m_engine, m_config.attachmentsDir(), this);
    new DirectoryServerSynchronizer(m_engine, this);
}

CalyteServer::~CalyteServer() = default;

HostPort CalyteServer::currentlyListeningHostPort() const
{
    return HostPort();
}
