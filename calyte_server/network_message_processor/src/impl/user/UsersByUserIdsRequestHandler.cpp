#include "UsersByUserIdsRequestHandler.h"

#include "CalyteServer.h"
#include "Engine.h"
#include "UserEngine.h"
#include "UserListPrivacy.h"
#include "UsersByUserIdsResponse.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

UsersByUserIdsRequestHandler::UsersByUserIdsRequestHandler(const UsersByUserIdsRequest& request)
    : m_request(request)
{
}

Response* UsersByUserIdsRequestHandler::handle()
{
    Engine* engine = server()->engine();
    UserList users(engine->userEngine()->usersByUserIds(m_request.userIds()).list());
    UserListPrivacy::narrowForRequester(&users, userId(), engine);
    return new UsersByUserIdsResponse(m_request.requestId(), UserSet(users));
}

}  // namespace network_message_processor_impl
