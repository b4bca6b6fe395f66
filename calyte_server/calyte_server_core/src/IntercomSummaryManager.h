#pragma once

#include "UserIntercomSummary.h"

#include <QObject>
#include <QtGlobal>

class CalyteServer;
class UserSession;

// Merges the intercom summaries of a user's sessions and tells the users who share a room with
// the user whenever one of them changes; empties a session's summary when the session ends.
// Main thread only.
class IntercomSummaryManager : public QObject
{
    Q_OBJECT

public:
    explicit IntercomSummaryManager(CalyteServer* server);

    // Never null: without sessions the four sets are empty.
    UserIntercomSummary userIntercomSummaryByUserId(qint64 userId) const;
    void sendIntercomSummaryChangedEventToAllUsersWithMutualRooms(qint64 userId);

private slots:
    void onUserSessionIsAboutToBeDestroyed(UserSession* session);
    void onUserSessionUserIntercomSummaryChanged(UserSession* session);

private:
    CalyteServer* const m_server;
};
