/*
 * Narrows the engine's event stream to changes of the one property type given at construction and
 * emits them again as a typed signal.
 */
#include "ServerPropertyWatcher.h"

#include "Engine.h"

ServerPropertyWatcher::ServerPropertyWatcher(const ServerPropertyType& type, Engine* engine, QObject* parent)
    : QObject(parent)
    , m_serverPropertyType(type)
{
    connect(engine, &Engine::engineEvent, this, &ServerPropertyWatcher::onEngineEvent);
}

void ServerPropertyWatcher::onEngineEvent(const EngineEvent& event)
{
    if (event.type().value() != EngineEventType::ServerPropertyChanged)
        return;
    // The check above is what makes this downcast valid.
    const auto& changed = static_cast<const ServerPropertyChangedEngineEvent&>(event);
    if (changed.serverProperty().type() == m_serverPropertyType)
        emit serverPropertyChanged(changed);
}
