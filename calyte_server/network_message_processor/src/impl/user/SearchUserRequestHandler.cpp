#include "SearchUserRequestHandler.h"

#include "CalyteServer.h"
#include "Engine.h"
#include "SearchUserResponse.h"
#include "UserEngine.h"
#include "UserListPrivacy.h"
#include "UserSearchFilter.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

SearchUserRequestHandler::SearchUserRequestHandler(const SearchUserRequest& request)
    : m_request(request)
{
}

Response* SearchUserRequestHandler::handle()
{
    Engine* engine = server()->engine();
    UserList found(UserSearchFilter::filteredAndSortedBySearchPhrase(engine->userEngine()->allUsers().list(),
                                                                     m_request.searchPhrase(), MaxFoundUsers));
    UserListPrivacy::narrowForRequester(&found, userId(), engine);
    return new SearchUserResponse(m_request.requestId(), found);
}

}  // namespace network_message_processor_impl
