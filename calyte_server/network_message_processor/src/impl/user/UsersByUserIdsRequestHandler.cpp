/*
 * Looks up the asked users, cuts the result down to what the requester may see, and sends back
 * what remains.
 */
#include "CalyteServer.h"
#include "Engine.h"
#include "RequestHandlerOf.h"
#include "UserEngine.h"
#include "UserListPrivacy.h"
#include "UsersByUserIdsRequest.h"
#include "UsersByUserIdsResponse.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// The users of the ids that exist, as the requester may see them (UserListPrivacy).
class UsersByUserIdsRequestHandler : public RequestHandlerOf<UsersByUserIdsRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

Response* UsersByUserIdsRequestHandler::handle()
{
    Engine* engine = server()->engine();
    // Copied into a list of its own because the narrowing below edits it in place.
    UserList users(engine->userEngine()->usersByUserIds(m_request.userIds()).list());
    // Has to run before the response is built, which otherwise would carry the users just as the
    // engine returned them.
    UserListPrivacy::narrowForRequester(&users, userId(), engine);
    return new UsersByUserIdsResponse(m_request.requestId(), UserSet(users));
}

CALYTE_REQUEST_HANDLER(UsersByUserIdsRequestHandler)

}  // namespace network_message_processor_impl
