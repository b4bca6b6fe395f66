/*
 * Lets a receiver connect to the changes of a single server property without examining engine
 * events itself.
 */
#pragma once

#include "EngineEvent.h"
#include "ServerPropertyChangedEngineEvent.h"
#include "ServerPropertyType.h"

#include <QObject>

class Engine;

// Passes on the engine's changes of one kind of server property.
class ServerPropertyWatcher : public QObject
{
    Q_OBJECT

public:
    // Connects to the engine at once and keeps no pointer to it.
    ServerPropertyWatcher(const ServerPropertyType& type, Engine* engine, QObject* parent);

    const ServerPropertyType& serverPropertyType() const { return m_serverPropertyType; }

signals:
    void serverPropertyChanged(const ServerPropertyChangedEngineEvent& event);

public slots:
    void onEngineEvent(const EngineEvent& event);

private:
    // A copy, so the constructor's argument need not outlive the call.
    ServerPropertyType m_serverPropertyType;
};
