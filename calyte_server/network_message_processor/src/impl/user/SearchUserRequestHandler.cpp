/*
 * Answers a user search from the full user list in two steps: the best matches are picked first,
 * then narrowed to what the requester may see. The limit comes first, so the narrowing handles ten
 * users at most.
 */
#include "CalyteServer.h"
#include "Engine.h"
#include "RequestHandlerOf.h"
#include "SearchUserRequest.h"
#include "SearchUserResponse.h"
#include "UserEngine.h"
#include "UserListPrivacy.h"
#include "UserSearchFilter.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// At most ten users matching the phrase, best match first, as the requester may see them.
class SearchUserRequestHandler : public RequestHandlerOf<SearchUserRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;

    static constexpr int MaxFoundUsers = 10;
};

Response* SearchUserRequestHandler::handle()
{
    Engine* engine = server()->engine();
    UserList found(UserSearchFilter::filteredAndSortedBySearchPhrase(engine->userEngine()->allUsers().list(),
                                                                     m_request.searchPhrase(), MaxFoundUsers));
    // Changes the list in place, so it must run before the response is built from it.
    UserListPrivacy::narrowForRequester(&found, userId(), engine);
    return new SearchUserResponse(m_request.requestId(), found);
}

CALYTE_REQUEST_HANDLER(SearchUserRequestHandler)

}  // namespace network_message_processor_impl
