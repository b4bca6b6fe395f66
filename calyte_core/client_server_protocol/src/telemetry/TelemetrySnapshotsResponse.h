#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// The answer to a snapshots request: the request id alone, no error item and no error form.
class TelemetrySnapshotsResponse : public ResponseOf<TelemetrySnapshotsResponse, ErrorItem::Absent>
{
public:
    TelemetrySnapshotsResponse() = default;
    explicit TelemetrySnapshotsResponse(int requestId)
        : ResponseOf(requestId, ResponseError())
    {
    }
};

}  // namespace client_server_protocol
