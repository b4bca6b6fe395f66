/*
 * Holds the request that sets or removes the picture of one user, and its plain response; the body
 * takes the user id, the image data and the picture properties, in that order.
 */
#pragma once

#include "MessageBody.h"
#include "UserPictureProperties.h"

#include <QByteArray>

namespace client_server_protocol {

// Creates or replaces a user's picture; empty data removes it.
class SetUserPictureRequest : public RequestOf<SetUserPictureRequest, RequestText::WithoutRequestId>
{
public:
    SetUserPictureRequest() = default;
    SetUserPictureRequest(int requestId, qint64 userId, const QByteArray& userPictureData,
                          const UserPictureProperties& userPictureProperties)
        : RequestOf(requestId)
        , m_userId(userId)
        , m_userPictureData(userPictureData)
        , m_userPictureProperties(userPictureProperties)
    {
    }

    qint64 userId() const { return m_userId; }
    // The image file as the client sent it.
    const QByteArray& userPictureData() const { return m_userPictureData; }
    const UserPictureProperties& userPictureProperties() const { return m_userPictureProperties; }

    static auto body()
    {
        // The image data is marked to be shown by size, as a whole image file would swamp the
        // message text.
        return declareBody(CALYTE_ITEM(m_userId), CALYTE_ITEM(m_userPictureData).shownBySize(),
                           CALYTE_ITEM(m_userPictureProperties));
    }

private:
    qint64 m_userId = 0;
    // Empty by default, which is also the value that asks for removal, so a request meant to set a
    // picture must fill it.
    QByteArray m_userPictureData;
    UserPictureProperties m_userPictureProperties;
};

class SetUserPictureResponse : public SimpleResponseOf<SetUserPictureResponse>
{
public:
    using SimpleResponseOf::SimpleResponseOf;
};

}  // namespace client_server_protocol
