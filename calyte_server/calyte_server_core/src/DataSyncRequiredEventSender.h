#pragma once

#include "FlatSet.h"

#include <QElapsedTimer>
#include <QObject>
#include <QSet>
#include <QtGlobal>

class CalyteServer;
class GreenTimer;

// Collects the users who must resynchronise after structural changes and sends each of their
// connections one DataSyncRequiredEvent once the requests pause for the merge interval, at
// the latest the maximum delay after the first pending request. Main thread only.
class DataSyncRequiredEventSender : public QObject
{
    Q_OBJECT

public:
    DataSyncRequiredEventSender(CalyteServer* server, QObject* parent);

    void sendToUsers(const FlatSet<qint64>& userIds);

private slots:
    void onService();

private:
    CalyteServer* const m_server;
    QSet<qint64> m_pendingUserIds;
    QElapsedTimer m_pendingSince;
    GreenTimer* m_timer;
};
