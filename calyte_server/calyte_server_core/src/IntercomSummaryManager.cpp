/*
 * Combines what the single sessions of a user say about intercom rooms into one summary and sends
 * it to the connections of users with mutual rooms. Signals of the session pool drive it: a
 * changed session leads to a fresh merge and a broadcast, and an ending session has its summary
 * emptied first. Nothing is cached, so each merge reflects the sessions in the pool at that
 * moment.
 */
#include "IntercomSummaryManager.h"

#include "CalyteServer.h"
#include "ConnectionSelector.h"
#include "UserIntercomSummaryChangedEvent.h"
#include "UserSession.h"
#include "UserSessionPool.h"

IntercomSummaryManager::IntercomSummaryManager(CalyteServer* server)
    : QObject(server)
    , m_server(server)
{
    connect(m_server->userSessionPool(), &UserSessionPool::userSessionIsAboutToBeDestroyed, this,
            &IntercomSummaryManager::onUserSessionIsAboutToBeDestroyed);
    connect(m_server->userSessionPool(), &UserSessionPool::userSessionUserIntercomSummaryChanged, this,
            &IntercomSummaryManager::onUserSessionUserIntercomSummaryChanged);
}

UserIntercomSummary IntercomSummaryManager::userIntercomSummaryByUserId(qint64 userId) const
{
    FlatSet<qint64> receiveAudio;
    FlatSet<qint64> streamAudio;
    FlatSet<qint64> receiveCamera;
    FlatSet<qint64> streamCamera;
    // A room counts as soon as one session names it: sessions receiving audio from rooms 3 and 5
    // and from 5 and 8 merge to 3, 5 and 8. With the first one emptied, 5 and 8 remain.
    m_server->userSessionPool()->forEachUserSessionOfUser(userId, [&](const UserSession* session) {
        const UserIntercomSummary& summary = session->userIntercomSummary();
        receiveAudio.unite(summary.roomIdsToReceiveAudioFrom());
        streamAudio.unite(summary.roomIdsToStreamAudioTo());
        receiveCamera.unite(summary.roomIdsToReceiveCameraFrom());
        streamCamera.unite(summary.roomIdsToStreamCameraTo());
    });
    return UserIntercomSummary(userId, receiveAudio, streamAudio, receiveCamera, streamCamera);
}

void IntercomSummaryManager::sendIntercomSummaryChangedEventToAllUsersWithMutualRooms(qint64 userId)
{
    const client_server_protocol::UserIntercomSummaryChangedEvent event(userIntercomSummaryByUserId(userId));
    ConnectionSelector(m_server).connectionsByMutualRooms(userId).sendToAll(event);
}

void IntercomSummaryManager::onUserSessionIsAboutToBeDestroyed(UserSession* session)
{
    // The session is still in the pool: with its summary empty the merged one leaves its rooms out.
    session->setUserIntercomSummary(UserIntercomSummary(session->userId(), {}, {}, {}, {}));
}

void IntercomSummaryManager::onUserSessionUserIntercomSummaryChanged(UserSession* session)
{
    sendIntercomSummaryChangedEventToAllUsersWithMutualRooms(session->userId());
}
