#pragma once

#include "MessageBody.h"
#include "UserPicture.h"
#include "UserPictureSerializer.h"

namespace client_server_protocol {

// A user's picture, or why none follows. No error item; a picture that does not decode makes the
// body bad.
class UserPictureResponse : public ResponseOf<UserPictureResponse, ErrorItem::Absent>
{
public:
    enum Status : qint8 {
        StatusNotFound = 0,     // the user has no picture
        StatusNotModified = 1,  // the picture is the one the client holds
        CreatedOrUpdated = 2,   // the picture follows
    };

    UserPictureResponse() = default;
    UserPictureResponse(int requestId, Status status, qint64 userId, const UserPicture& userPicture)
        : ResponseOf(requestId, ResponseError())
        , m_status(status)
        , m_userId(userId)
        , m_userPicture(userPicture)
    {
    }

    Status status() const { return m_status; }
    qint64 userId() const { return m_userId; }
    // Null unless the status is CreatedOrUpdated.
    const UserPicture& userPicture() const { return m_userPicture; }

    // The byte taken as unsigned; an unknown one is logged and gives StatusNotModified.
    static Status castToStatus(qint8 value);
    static QString displayName(Status status);

    static auto body()
    {
        return declareBody(CALYTE_ITEM_AS(Enumeration<&castToStatus>, m_status).notPrinted(), CALYTE_ITEM(m_userId),
                           CALYTE_ITEM_AS(Serialized<client_server_protocol_impl::UserPictureSerializer>, m_userPicture));
    }

    QString toString() const override;

private:
    Status m_status = StatusNotModified;
    qint64 m_userId = -1;
    UserPicture m_userPicture;
};

}  // namespace client_server_protocol
