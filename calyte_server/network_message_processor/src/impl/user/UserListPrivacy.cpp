/*
 * Strips a user list in place before a requester gets to see it, hashes without condition and
 * personal details by permission.
 */
#include "UserListPrivacy.h"

#include "CanSeeOtherUsersPropertiesPersonalDetailsPermissionWatcher.h"

namespace network_message_processor_impl {

void UserListPrivacy::narrowForRequester(UserList* users, qint64 requesterUserId, Engine* engine)
{
    users->clearPasswordHashesForAllUsers();
    const CanSeeOtherUsersPropertiesPersonalDetailsPermissionWatcher watcher(requesterUserId, engine);
    // The requester's own id is passed as the exception, so his own details stay in the list.
    if (watcher.permission().isDenied())
        users->clearPersonalDetailsForAllUsers({requesterUserId});
}

}  // namespace network_message_processor_impl
