#pragma once

#include "EngineEvent.h"
#include "ServerProperty.h"

#include <QMetaType>

// A server-wide setting changed: the new property and the stored one before it (null when there was
// none).
class ServerPropertyChangedEngineEvent : public EngineEvent
{
public:
    ServerPropertyChangedEngineEvent(const ServerProperty& serverProperty, const ServerProperty& oldServerProperty);

    const ServerProperty& serverProperty() const { return m_serverProperty; }
    const ServerProperty& oldServerProperty() const { return m_oldServerProperty; }

    QString toString() const override;

private:
    ServerProperty m_serverProperty;
    ServerProperty m_oldServerProperty;
};

// Passed on by the settings watcher's own signal.
Q_DECLARE_METATYPE(ServerPropertyChangedEngineEvent)
