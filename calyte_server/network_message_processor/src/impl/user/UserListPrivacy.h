#pragma once

#include "UserList.h"

#include <QtGlobal>

class Engine;

namespace network_message_processor_impl {

// Users as the requester may see them: without any password hash, and without the personal
// details of others unless he has the right to see them.
struct UserListPrivacy
{
    static void narrowForRequester(UserList* users, qint64 requesterUserId, Engine* engine);
};

}  // namespace network_message_processor_impl
