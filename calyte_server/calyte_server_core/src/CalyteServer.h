#pragma once

#include "CalyteServerConfig.h"
#include "HostPort.h"

#include <QObject>
#include <QtGlobal>

class CalyteServerHealthProbe;
class Engine;
class PushNotificationSender;
class QTcpSocket;

// The object through which the parts of the running server reach each other. Its constructor
// creates them in a fixed order, which is also the order in which they hear engine events and,
// as QObject children, are deleted. The constructor does not listen. Main thread only.
class CalyteServer : public QObject
{
    Q_OBJECT

public:
    CalyteServer(const CalyteServerConfig& config, Engine* engine, QObject* parent);
    ~CalyteServer() override;

    const CalyteServerConfig& config() const { return m_config; }
    qint64 startTimeUtcMillis() const { return m_startTimeUtcMillis; }
    Engine* engine() const { return m_engine; }
    PushNotificationSender* pushNotificationSender() const { return m_pushNotificationSender; }
    CalyteServerHealthProbe* healthProbe() const { return m_healthProbe; }

    // Where the listener is bound; null while there is none.
    HostPort currentlyListeningHostPort() const;

signals:
    // A socket on which HTTP or a WebSocket upgrade was detected, already decrypted when it came
    // over TLS; the receiver takes it over.
    void newHttpConnection(QTcpSocket* tcpSocket);
    void newWebSocketConnection(QTcpSocket* tcpSocket);

private:
    const CalyteServerConfig m_config;
    const qint64 m_startTimeUtcMillis;
    Engine* const m_engine;
    PushNotificationSender* m_pushNotificationSender = nullptr;
    CalyteServerHealthProbe* m_healthProbe = nullptr;
};
