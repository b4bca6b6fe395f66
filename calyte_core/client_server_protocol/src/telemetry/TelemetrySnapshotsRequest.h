/*
 * Carries one number, the upper limit of snapshots wanted, next to the request id held by the
 * base.
 */
#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// Asks for up to maxSnapshotsCount telemetry snapshots.
class TelemetrySnapshotsRequest : public RequestOf<TelemetrySnapshotsRequest>
{
public:
    TelemetrySnapshotsRequest() = default;
    TelemetrySnapshotsRequest(int requestId, int maxSnapshotsCount)
        : RequestOf(requestId)
        , m_maxSnapshotsCount(maxSnapshotsCount)
    {
    }

    qint32 maxSnapshotsCount() const { return m_maxSnapshotsCount; }

    static auto body() { return declareBody(CALYTE_ITEM(m_maxSnapshotsCount)); }

private:
    // The constructor stores the count as given, without a range check, so zero and negative
    // values reach the accessor unchanged.
    qint32 m_maxSnapshotsCount = 0;
};

}  // namespace client_server_protocol
