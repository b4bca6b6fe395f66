#pragma once

#include "MessageBody.h"

#include <QByteArray>

namespace client_server_protocol {

// Digests over (user id, last modification) of the pictures of the users sharing a room with the
// requester and of all users. No error item.
class UserPicturesChecksumResponse : public ResponseOf<UserPicturesChecksumResponse, ErrorItem::Absent>
{
public:
    UserPicturesChecksumResponse() = default;
    UserPicturesChecksumResponse(int requestId, const QByteArray& byMutualRoomsUserPicturesChecksum,
                                 const QByteArray& allUserPicturesChecksum)
        : ResponseOf(requestId, ResponseError())
        , m_byMutualRoomsUserPicturesChecksum(byMutualRoomsUserPicturesChecksum)
        , m_allUserPicturesChecksum(allUserPicturesChecksum)
    {
    }

    const QByteArray& byMutualRoomsUserPicturesChecksum() const { return m_byMutualRoomsUserPicturesChecksum; }
    const QByteArray& allUserPicturesChecksum() const { return m_allUserPicturesChecksum; }

    static auto body()
    {
        return declareBody(CALYTE_ITEM(m_byMutualRoomsUserPicturesChecksum),
                           CALYTE_ITEM(m_allUserPicturesChecksum).optional());
    }

private:
    QByteArray m_byMutualRoomsUserPicturesChecksum;
    QByteArray m_allUserPicturesChecksum;
};

}  // namespace client_server_protocol
