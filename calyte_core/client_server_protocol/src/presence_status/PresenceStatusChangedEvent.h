#pragma once

#include "PresenceStatusesOf.h"

namespace client_server_protocol {

// A user's effective status changed; sent to the users who observe that user.
class PresenceStatusChangedEvent : public PresenceStatusesOf<NetworkMessageOf<PresenceStatusChangedEvent>>
{
public:
    PresenceStatusChangedEvent() = default;
    explicit PresenceStatusChangedEvent(const QMap<qint64, PresenceStatus>& presenceStatuses)
        : PresenceStatusesOf(presenceStatuses, NotNull())
    {
    }
};

}  // namespace client_server_protocol
