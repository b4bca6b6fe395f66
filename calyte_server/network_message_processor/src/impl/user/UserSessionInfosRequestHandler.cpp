#include "UserSessionInfosRequestHandler.h"

#include "CalyteServer.h"
#include "UserSessionInfosResponse.h"
#include "UserSessionPool.h"
#include "UserSessionUtil.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

UserSessionInfosRequestHandler::UserSessionInfosRequestHandler(const UserSessionInfosRequest& request)
    : m_request(request)
{
}

Response* UserSessionInfosRequestHandler::handle()
{
    UserSessionInfoList infos;
    for (const UserSession* session : server()->userSessionPool()->userSessionsByUserId(m_request.userId()))
        infos.append(UserSessionUtil::toUserSessionInfo(session));
    return new UserSessionInfosResponse(m_request.requestId(), ResponseError(), m_request.userId(), infos);
}

}  // namespace network_message_processor_impl
