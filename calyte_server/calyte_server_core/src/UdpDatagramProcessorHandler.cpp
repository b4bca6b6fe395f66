/*
 * Translates signals of the session pool and engine events into calls on the UDP processor. The
 * session slots read ids and values from the UserSession and hand over those, not the session
 * pointer. Membership works differently: a change sends the complete set of relations again
 * instead of the difference. The constructor pushes that set once and then makes its connections.
 */
#include "UdpDatagramProcessorHandler.h"

#include "CalyteServer.h"
#include "Engine.h"
#include "EngineEvent.h"
#include "UdpDatagramProcessor.h"
#include "UserSession.h"
#include "UserSessionPool.h"
#include "UserToRoomRelationEngine.h"

UdpDatagramProcessorHandler::UdpDatagramProcessorHandler(UdpDatagramProcessor* processor, CalyteServer* server)
    : QObject(server)
    , m_processor(processor)
    , m_server(server)
{
    // Relations that exist already raise no event, so without this push the processor would get
    // none from here until the next membership change.
    pushUserToRoomRelations();
    UserSessionPool* pool = m_server->userSessionPool();
    // There is no pass over existing sessions here: a session is announced only if it is created
    // after this connection is made.
    connect(pool, &UserSessionPool::userSessionCreated, this, &UdpDatagramProcessorHandler::onUserSessionCreated);
    connect(pool, &UserSessionPool::userSessionIsAboutToBeDestroyed, this,
            &UdpDatagramProcessorHandler::onUserSessionIsAboutToBeDestroyed);
    connect(pool, &UserSessionPool::userSessionUserIntercomSummaryChanged, this,
            &UdpDatagramProcessorHandler::onUserSessionUserIntercomSummaryChanged);
    connect(pool, &UserSessionPool::userSessionDiagnosticSettingsChanged, this,
            &UdpDatagramProcessorHandler::onUserSessionDiagnosticSettingsChanged);
    connect(pool, &UserSessionPool::userSessionUdpCryptKeyChanged, this,
            &UdpDatagramProcessorHandler::onUserSessionUdpCryptKeyChanged);
    connect(m_server->engine(), &Engine::engineEvent, this, &UdpDatagramProcessorHandler::onEngineEvent);
}

void UdpDatagramProcessorHandler::onUserSessionCreated(UserSession* session)
{
    // The UDP key is not part of this call. A session makes its first key on a later pass of the
    // event loop, and it arrives through onUserSessionUdpCryptKeyChanged().
    m_processor->onUserSessionCreated(session->userId(), session->userSessionId(), session->userSessionIdHash());
}

void UdpDatagramProcessorHandler::onUserSessionIsAboutToBeDestroyed(UserSession* session)
{
    // The session is about to go, so only its id is passed on and the pointer is not kept.
    m_processor->onUserSessionIsAboutToBeDestroyed(session->userSessionId());
}

void UdpDatagramProcessorHandler::onUserSessionUserIntercomSummaryChanged(UserSession* session)
{
    m_processor->onUserSessionUserIntercomSummaryChanged(session->userSessionId(), session->userIntercomSummary());
}

void UdpDatagramProcessorHandler::onUserSessionDiagnosticSettingsChanged(UserSession* session)
{
    // The signal covers the settings as a whole, of which only the echo flag goes on.
    m_processor->onUserSessionIsVoiceEchoEnabledChanged(
        session->userSessionId(), session->userSessionDiagnosticSettings().isVoiceEchoEnabled());
}

void UdpDatagramProcessorHandler::onUserSessionUdpCryptKeyChanged(UserSession* session)
{
    m_processor->onUserSessionUdpCryptKeyChanged(session->userSessionId(), session->udpCryptKey());
}

void UdpDatagramProcessorHandler::onEngineEvent(const EngineEvent& event)
{
    switch (event.type().value()) {
    // A new room comes with its first members but without relation events of its own.
    case EngineEventType::RoomCreated:
    // The set is read anew from the engine, so creation, change and deletion need no separate
    // handling.
    case EngineEventType::UserToRoomRelationCreated:
    case EngineEventType::UserToRoomRelationUpdated:
    case EngineEventType::UserToRoomRelationDeleted:
        pushUserToRoomRelations();
        break;
    default:
        break;
    }
}

void UdpDatagramProcessorHandler::pushUserToRoomRelations()
{
    // The cost follows the number of relations on the server, not the size of the change: with
    // 5000 relations, adding one hands over 5001.
    m_processor->onUserToRoomRelationsChanged(m_server->engine()->userToRoomRelationEngine()->allUserToRoomRelations());
}
