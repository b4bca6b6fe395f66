#pragma once

#include "MessageBody.h"
#include "TelemetrySnapshot.h"

namespace client_server_protocol {

// One telemetry snapshot. A snapshot that does not decode reads as the default one.
class TelemetrySnapshotEvent : public NetworkMessageOf<TelemetrySnapshotEvent>
{
public:
    TelemetrySnapshotEvent() = default;
    explicit TelemetrySnapshotEvent(const TelemetrySnapshot& telemetrySnapshot)
        : NetworkMessageOf(NotNull())
        , m_telemetrySnapshot(telemetrySnapshot)
    {
    }

    const TelemetrySnapshot& telemetrySnapshot() const { return m_telemetrySnapshot; }

    static auto body() { return declareBody(CALYTE_ITEM(m_telemetrySnapshot)); }

private:
    TelemetrySnapshot m_telemetrySnapshot;
};

}  // namespace client_server_protocol
