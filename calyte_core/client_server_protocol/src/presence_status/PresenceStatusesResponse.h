#pragma once

#include "PresenceStatusesOf.h"

namespace client_server_protocol {

// The effective statuses the requester may see. No error item and no error form.
class PresenceStatusesResponse
    : public PresenceStatusesOf<ResponseOf<PresenceStatusesResponse, ErrorItem::Absent>>
{
public:
    PresenceStatusesResponse() = default;
    PresenceStatusesResponse(int requestId, const QMap<qint64, PresenceStatus>& presenceStatuses)
        : PresenceStatusesOf(presenceStatuses, requestId, ResponseError())
    {
    }
};

}  // namespace client_server_protocol
