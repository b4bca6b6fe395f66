#pragma once

#include "EnumerationValues.h"
#include "MessageBody.h"
#include "UserPicture.h"
#include "UserPictureSerializer.h"

namespace client_server_protocol {

namespace message_body::wire {

// The status Int8 taken over as it is, converted by fromArgs() after the whole body
// was read.
struct UnconvertedStatusByte
{
    static constexpr int width = 1;
    template <typename T>
    static void write(ArgList* args, const T& value)
    {
        args->appendInt8(qint8(value));
    }
    template <typename T>
    static bool read(ArgReader* reader, T* value)
    {
        *value = static_cast<T>(reader->nextInt8());
        return true;
    }
};

}  // namespace message_body::wire

// The values with their numbers, X(name, number).
#define USER_PICTURE_RESPONSE_STATUSES(X)                                  \
    X(StatusNotFound, 0) /* the user has no picture */                    \
    X(StatusNotModified, 1) /* the picture is the one the client holds */ \
    X(CreatedOrUpdated, 2) /* the picture follows */

// A user's picture, or why none follows. No error item; a picture that does not decode makes the
// body bad.
class UserPictureResponse : public ResponseOf<UserPictureResponse, ErrorItem::Absent>
{
public:
    enum Status : qint8 { USER_PICTURE_RESPONSE_STATUSES(ENUMERATION_VALUE) };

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
        return declareBody(CALYTE_ITEM_AS(UnconvertedStatusByte, m_status).notPrinted(), CALYTE_ITEM(m_userId),
                           CALYTE_ITEM_AS(Serialized<client_server_protocol_impl::UserPictureSerializer>, m_userPicture));
    }
    // The status byte passes through castToStatus once the picture has been read.
    static UserPictureResponse fromArgs(const ArgList& args);

    QString toString() const override;

private:
    Status m_status = StatusNotModified;
    qint64 m_userId = -1;
    UserPicture m_userPicture;
};

}  // namespace client_server_protocol
