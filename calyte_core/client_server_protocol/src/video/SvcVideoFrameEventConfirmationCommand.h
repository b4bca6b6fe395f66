/*
 * Returns the number of a received layered frame event to the server along with the receiver's own
 * time in milliseconds. The number must be the one taken from that SvcVideoFrameEvent, since
 * nothing else in the body says which frame is meant.
 */
#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// The receiver confirms one SvcVideoFrameEvent, with its own clock. Not answered.
class SvcVideoFrameEventConfirmationCommand : public NetworkMessageOf<SvcVideoFrameEventConfirmationCommand>
{
public:
    SvcVideoFrameEventConfirmationCommand() = default;
    // Both parameters are qint64, so the compiler does not catch swapped arguments.
    SvcVideoFrameEventConfirmationCommand(qint64 svcVideoFrameEventId, qint64 clientUtcTimestampInMillis)
        : NetworkMessageOf(NotNull())
        , m_svcVideoFrameEventId(svcVideoFrameEventId)
        , m_clientUtcTimestampInMillis(clientUtcTimestampInMillis)
    {
    }

    qint64 svcVideoFrameEventId() const { return m_svcVideoFrameEventId; }
    qint64 clientUtcTimestampInMillis() const { return m_clientUtcTimestampInMillis; }

    static auto body()
    {
        return declareBody(CALYTE_ITEM(m_svcVideoFrameEventId), CALYTE_ITEM(m_clientUtcTimestampInMillis));
    }

private:
    qint64 m_svcVideoFrameEventId = 0;
    qint64 m_clientUtcTimestampInMillis = 0;
};

}  // namespace client_server_protocol
