#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// One telemetry sample, carried as a blob inside the telemetry event message.
class TelemetrySnapshot
{
public:
    TelemetrySnapshot() = default;
    explicit TelemetrySnapshot(qint32 tcpConnectionCount)
        : m_tcpConnectionCount(tcpConnectionCount)
    {
    }

    qint32 tcpConnectionCount() const { return m_tcpConnectionCount; }

    // A field map, so that later samples can carry more counters.
    QByteArray toByteArray() const;
    // The default snapshot, after a critical log line, when the blob is no field map.
    static TelemetrySnapshot fromByteArray(const QByteArray& data);

    QString toString() const;

    bool operator==(const TelemetrySnapshot& other) const
    {
        return m_tcpConnectionCount == other.m_tcpConnectionCount;
    }
    bool operator!=(const TelemetrySnapshot& other) const { return !(*this == other); }

private:
    qint32 m_tcpConnectionCount = 0;
};
