/*
 * Keeps the set of running directory logins for an engine and passes a change of the directory
 * options on to them. Routines add themselves when constructed and remove themselves when
 * destroyed; the set does not own them.
 */
#include "DirectoryLoginRegistry.h"

#include "Engine.h"
#include "EngineEvent.h"
#include "LoginViaDirectoryServerRoutine.h"
#include "ServerPropertyChangedEngineEvent.h"
#include "ServerPropertyType.h"

namespace network_message_processor_impl {

DirectoryLoginRegistry::DirectoryLoginRegistry(Engine* engine)
    : QObject(engine)
{
    connect(engine, &Engine::engineEvent, this, &DirectoryLoginRegistry::onEngineEvent);
}

DirectoryLoginRegistry* DirectoryLoginRegistry::instance(Engine* engine)
{
    // The name is the lookup key: without setObjectName() below, each call would miss the existing
    // registry and create another.
    static const QString objectName = QStringLiteral("network_message_processor_impl::DirectoryLoginRegistry");
    auto* registry = engine->findChild<DirectoryLoginRegistry*>(objectName, Qt::FindDirectChildrenOnly);
    if (registry == nullptr) {
        registry = new DirectoryLoginRegistry(engine);
        registry->setObjectName(objectName);
    }
    return registry;
}

void DirectoryLoginRegistry::add(LoginViaDirectoryServerRoutine* routine)
{
    m_routines.insert(routine);
}

void DirectoryLoginRegistry::remove(LoginViaDirectoryServerRoutine* routine)
{
    m_routines.remove(routine);
}

void DirectoryLoginRegistry::onEngineEvent(const EngineEvent& event)
{
    if (m_routines.isEmpty() || event.type() != EngineEventType::ServerPropertyChanged)
        return;
    // The cast is unchecked and relies on the event type tested above.
    const auto& changed = static_cast<const ServerPropertyChangedEngineEvent&>(event);
    if (changed.serverProperty().type() != ServerPropertyType::DirectoryServerOptions)
        return;
    // An answer may end other logins before their turn: only those still here are told.
    const QSet<LoginViaDirectoryServerRoutine*> routines = m_routines;
    // The loop walks the copy because remove() may change m_routines meanwhile. If telling A
    // destroys B, B has left m_routines and its stale pointer is skipped.
    for (LoginViaDirectoryServerRoutine* routine : routines) {
        if (m_routines.contains(routine))
            routine->onDirectoryServerOptionsChanged();
    }
}

}  // namespace network_message_processor_impl
