#include "IsUserNameAvailableRequestHandler.h"

#include "CalyteServer.h"
#include "Engine.h"
#include "IsUserNameAvailableResponse.h"
#include "UserEngine.h"
#include "UserNameInputValidator.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

IsUserNameAvailableRequestHandler::IsUserNameAvailableRequestHandler(const IsUserNameAvailableRequest& request)
    : m_request(request)
{
}

Response* IsUserNameAvailableRequestHandler::handle()
{
    const QString& userName = m_request.userName();
    if (!UserNameInputValidator().validate(userName).isValid())
        return new IsUserNameAvailableResponse(m_request.requestId(), false);
    return new IsUserNameAvailableResponse(m_request.requestId(),
                                           server()->engine()->userEngine()->findUserByUserName(userName).isNull());
}

}  // namespace network_message_processor_impl
