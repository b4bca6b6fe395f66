#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// Asks for the requester's chart of users, rooms and memberships; also built by the Web API with
// an empty checksum.
class UsersToRoomsChartRequest : public RequestOf<UsersToRoomsChartRequest>
{
public:
    UsersToRoomsChartRequest() = default;
    UsersToRoomsChartRequest(int requestId, const QByteArray& slaveChartChecksum)
        : RequestOf(requestId)
        , m_slaveChartChecksum(slaveChartChecksum)
    {
    }

    // The checksum of the chart the client last received, or empty.
    const QByteArray& slaveChartChecksum() const { return m_slaveChartChecksum; }

    static auto body() { return declareBody(CALYTE_ITEM(m_slaveChartChecksum)); }

private:
    QByteArray m_slaveChartChecksum;
};

}  // namespace client_server_protocol
