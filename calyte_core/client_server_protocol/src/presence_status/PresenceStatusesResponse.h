#pragma once

#include "MessageBody.h"
#include "NetworkMessageUtil.h"
#include "PresenceStatus.h"

#include <QMap>

namespace client_server_protocol {

// The effective statuses the requester may see. No error item and no error form.
class PresenceStatusesResponse : public ResponseOf<PresenceStatusesResponse, ErrorItem::Absent>
{
public:
    PresenceStatusesResponse() = default;
    PresenceStatusesResponse(int requestId, const QMap<qint64, PresenceStatus>& presenceStatuses)
        : ResponseOf(requestId, ResponseError())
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
