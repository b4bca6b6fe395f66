#pragma once

#include "MessageBody.h"
#include "NetworkMessageUtil.h"
#include "PresenceStatus.h"

#include <QMap>

namespace client_server_protocol {

// A user's effective status changed; sent to the users who observe that user.
class PresenceStatusChangedEvent : public NetworkMessageOf<PresenceStatusChangedEvent>
{
public:
    PresenceStatusChangedEvent() = default;
    explicit PresenceStatusChangedEvent(const QMap<qint64, PresenceStatus>& presenceStatuses)
        : NetworkMessageOf(NotNull())
        , m_presenceStatuses(presenceStatuses)
    {
    }

    // By user id.
    const QMap<qint64, PresenceStatus>& presenceStatuses() const { return m_presenceStatuses; }

    static auto body()
    {
        return declareBody(
            CALYTE_ITEM_AS(Serialized<client_server_protocol_impl::NetworkMessageUtil>, m_presenceStatuses));
    }

private:
    QMap<qint64, PresenceStatus> m_presenceStatuses;
};

}  // namespace client_server_protocol
