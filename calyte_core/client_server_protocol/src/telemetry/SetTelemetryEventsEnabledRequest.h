/*
 * Carries a single on/off flag to the receiver and pairs it with a confirmation that does not
 * repeat the flag.
 */
#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// Switches the telemetry events on or off. Its text leaves out the request id.
class SetTelemetryEventsEnabledRequest
    : public RequestOf<SetTelemetryEventsEnabledRequest, RequestText::WithoutRequestId>
{
public:
    SetTelemetryEventsEnabledRequest() = default;
    SetTelemetryEventsEnabledRequest(int requestId, bool isTelemetryEventsEnabled)
        : RequestOf(requestId)
        , m_isTelemetryEventsEnabled(isTelemetryEventsEnabled)
    {
    }

    bool isTelemetryEventsEnabled() const { return m_isTelemetryEventsEnabled; }

    // The flag is the only item declared here; the request id belongs to the base and is passed to
    // its constructor.
    static auto body() { return declareBody(CALYTE_ITEM(m_isTelemetryEventsEnabled)); }

private:
    // Off in a default-constructed request, so one that was never filled does not read as
    // switching telemetry on.
    bool m_isTelemetryEventsEnabled = false;
};

class SetTelemetryEventsEnabledResponse : public SimpleResponseOf<SetTelemetryEventsEnabledResponse>
{
public:
    using SimpleResponseOf::SimpleResponseOf;
};

}  // namespace client_server_protocol
