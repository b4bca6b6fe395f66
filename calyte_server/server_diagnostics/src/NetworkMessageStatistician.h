#pragma once

#include "CallStats.h"
#include "NetworkMessageType.h"

#include <QElapsedTimer>
#include <QObject>

class QTimer;

// Time spent per message type by one message processor: warns about any single message of
// 51 ms or more and logs the whole table once a minute, then starts a fresh one. Lives on the
// processor's thread; the object name prefixes every table line.
class NetworkMessageStatistician : public QObject
{
    Q_OBJECT

public:
    static constexpr int DumpIntervalMs = 60000;

    explicit NetworkMessageStatistician(QObject* parent);
    ~NetworkMessageStatistician() override;

    void onProcessingStarted();
    // Measures from the last onProcessingStarted(); 0 ns when there was none.
    void onProcessingFinished(const client_server_protocol::NetworkMessageType& type);

private slots:
    void dump();

private:
    friend class NetworkMessageStatisticianTestAccess;

    void onProcessingFinished(const client_server_protocol::NetworkMessageType& type, qint64 nanosecsElapsed);

    CallStats m_callStats;
    QTimer* m_dumpTimer;
    QElapsedTimer m_processingTimer;
};
