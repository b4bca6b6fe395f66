/*
 * Tells whether a user name can be taken, testing its form first and then looking for an account
 * that has it. An invalid name gets the same false as a taken one, so the client cannot tell the
 * two apart.
 */
#include "CalyteServer.h"
#include "Engine.h"
#include "IsUserNameAvailableRequest.h"
#include "IsUserNameAvailableResponse.h"
#include "RequestHandlerOf.h"
#include "UserEngine.h"
#include "UserNameInputValidator.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// Whether a valid name is free, compared exactly as sent; served before a login too.
class IsUserNameAvailableRequestHandler : public RequestHandlerOf<IsUserNameAvailableRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

Response* IsUserNameAvailableRequestHandler::handle()
{
    const QString& userName = m_request.userName();
    if (!UserNameInputValidator().validate(userName).isValid())
        return new IsUserNameAvailableResponse(m_request.requestId(), false);
    // Nothing is reserved: true holds for this moment only, and the name may be gone when the
    // account is created.
    return new IsUserNameAvailableResponse(m_request.requestId(),
                                           server()->engine()->userEngine()->findUserByUserName(userName).isNull());
}

CALYTE_REQUEST_HANDLER(IsUserNameAvailableRequestHandler)

}  // namespace network_message_processor_impl
