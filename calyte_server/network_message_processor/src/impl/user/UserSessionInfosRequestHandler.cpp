#include "CalyteServer.h"
#include "RequestHandlerOf.h"
#include "UserSessionInfosRequest.h"
#include "UserSessionInfosResponse.h"
#include "UserSessionPool.h"
#include "UserSessionUtil.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// The sessions of one user, each by the hash of its id (the permission table admits only the user
// and administrators).
class UserSessionInfosRequestHandler : public RequestHandlerOf<UserSessionInfosRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

Response* UserSessionInfosRequestHandler::handle()
{
    UserSessionInfoList infos;
    for (const UserSession* session : server()->userSessionPool()->userSessionsByUserId(m_request.userId()))
        infos.append(UserSessionUtil::toUserSessionInfo(session));
    return new UserSessionInfosResponse(m_request.requestId(), ResponseError(), m_request.userId(), infos);
}

CALYTE_REQUEST_HANDLER(UserSessionInfosRequestHandler)

}  // namespace network_message_processor_impl
