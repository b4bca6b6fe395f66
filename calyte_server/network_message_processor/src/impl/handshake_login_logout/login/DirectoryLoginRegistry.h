#pragma once

#include <QObject>
#include <QSet>

class Engine;
class EngineEvent;

namespace network_message_processor_impl {

class LoginViaDirectoryServerRoutine;

// The directory logins in flight on one engine. One listener of the engine's events tells each
// of them of a change of the directory options, so an event costs no login a wake-up.
class DirectoryLoginRegistry : public QObject
{
    Q_OBJECT

public:
    // The engine's registry, created as its child on first use.
    static DirectoryLoginRegistry* instance(Engine* engine);

    void add(LoginViaDirectoryServerRoutine* routine);
    void remove(LoginViaDirectoryServerRoutine* routine);

private:
    explicit DirectoryLoginRegistry(Engine* engine);

    void onEngineEvent(const EngineEvent& event);

    QSet<LoginViaDirectoryServerRoutine*> m_routines;
};

}  // namespace network_message_processor_impl
