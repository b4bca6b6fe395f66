/*
 * Overwrites the personal global permissions of one account by way of UserRewrite::rewrite(),
 * which finds the user, runs the lambda on a copy of the fields and stores the result. The text it
 * returns becomes the error of the response.
 */
#include "CalyteServer.h"
#include "RequestHandlerOf.h"
#include "SetPersonalGlobalPermissionsRequest.h"
#include "UserRewrite.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// Replaces a user's personal server-wide rights.
class SetPersonalGlobalPermissionsRequestHandler : public RequestHandlerOf<SetPersonalGlobalPermissionsRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

Response* SetPersonalGlobalPermissionsRequestHandler::handle()
{
    const QString error =
        UserRewrite::rewrite(server()->engine(), m_request.userId(), [this](UserRewrite& user) {
            // The sent value replaces the stored one as a whole; nothing is merged with the
            // earlier rights.
            user.properties.setPersonalGlobalPermissions(m_request.personalGlobalPermissions());
            return QString();
        });
    return new SetPersonalGlobalPermissionsResponse(m_request.requestId(),
                                                    UserRewrite::responseError(error));
}

CALYTE_REQUEST_HANDLER(SetPersonalGlobalPermissionsRequestHandler)

}  // namespace network_message_processor_impl
