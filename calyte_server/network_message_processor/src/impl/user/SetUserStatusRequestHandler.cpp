/*
 * Writes the status of one account through UserRewrite::rewrite() and returns the outcome as the
 * response's error.
 */
#include "CalyteServer.h"
#include "RequestHandlerOf.h"
#include "SetUserStatusRequest.h"
#include "UserRewrite.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// Sets a user's account status; which changes are allowed is the permission rule's.
class SetUserStatusRequestHandler : public RequestHandlerOf<SetUserStatusRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

Response* SetUserStatusRequestHandler::handle()
{
    const QString error = UserRewrite::rewrite(server()->engine(), m_request.userId(), [this](UserRewrite& user) {
        // Takes the sent status without comparing it to the stored one. The lambda never refuses,
        // so the only error text that can come back is the one for a missing user.
        user.status = m_request.userStatus();
        return QString();
    });
    return new SetUserStatusResponse(m_request.requestId(), UserRewrite::responseError(error));
}

CALYTE_REQUEST_HANDLER(SetUserStatusRequestHandler)

}  // namespace network_message_processor_impl
