#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// Asks for the 64 x 64 thumbnails of the pictures of these users.
class UserThumbnailsRequest : public RequestOf<UserThumbnailsRequest, RequestText::WithoutRequestId>
{
public:
    UserThumbnailsRequest() = default;
    UserThumbnailsRequest(int requestId, const FlatSet<qint64>& userIds)
        : RequestOf(requestId)
        , m_userIds(userIds)
    {
    }

    const FlatSet<qint64>& userIds() const { return m_userIds; }

    static auto body() { return declareBody(CALYTE_ITEM(m_userIds).shownBySize()); }

private:
    FlatSet<qint64> m_userIds;
};

}  // namespace client_server_protocol
