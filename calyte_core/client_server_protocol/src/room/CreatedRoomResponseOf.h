#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

enum class CreatedRoomIdReading {
    Required,
    // Read when it is there as Int64; else -1, without a log.
    WhenReadable,
};

// The responses that carry the id of a room just made: the id on success, -1 with the error.
template <typename Derived, CreatedRoomIdReading idReading = CreatedRoomIdReading::Required>
class CreatedRoomResponseOf : public ResponseOf<Derived>
{
public:
    // The error form.
    CreatedRoomResponseOf(int requestId, const ResponseError& error)
        : ResponseOf<Derived>(requestId, error)
    {
    }
    CreatedRoomResponseOf(int requestId, qint64 createdRoomId)
        : ResponseOf<Derived>(requestId, ResponseError())
        , m_createdRoomId(createdRoomId)
    {
    }

    qint64 createdRoomId() const { return m_createdRoomId; }

    static auto body()
    {
        auto createdRoomId = CALYTE_ITEM(m_createdRoomId);
        if constexpr (idReading == CreatedRoomIdReading::WhenReadable)
            createdRoomId = createdRoomId.whenReadable(-1);
        return declareBody(createdRoomId);
    }

protected:
    using Self = CreatedRoomResponseOf;

    CreatedRoomResponseOf() = default;

private:
    qint64 m_createdRoomId = -1;
};

}  // namespace client_server_protocol
