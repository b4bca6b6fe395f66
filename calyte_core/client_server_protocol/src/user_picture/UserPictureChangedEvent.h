#pragma once

#include "MessageBody.h"
#include "UserPicture.h"
#include "UserPictureSerializer.h"

namespace client_server_protocol {

// A user's picture was created, replaced or removed; sent to the users who observe that user. A
// removed picture is a non-null one with empty image data and both times 0.
class UserPictureChangedEvent : public NetworkMessageOf<UserPictureChangedEvent>
{
public:
    UserPictureChangedEvent() = default;
    explicit UserPictureChangedEvent(const UserPicture& userPicture)
        : NetworkMessageOf(NotNull())
        , m_userPicture(userPicture)
    {
    }

    const UserPicture& userPicture() const { return m_userPicture; }

    static auto body()
    {
        return declareBody(CALYTE_ITEM_AS(Serialized<client_server_protocol_impl::UserPictureSerializer>, m_userPicture));
    }

private:
    UserPicture m_userPicture;
};

}  // namespace client_server_protocol
