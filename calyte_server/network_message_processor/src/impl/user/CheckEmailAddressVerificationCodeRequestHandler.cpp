#include "CheckEmailAddressVerificationCodeRequest.h"
#include "CheckEmailAddressVerificationCodeResponse.h"
#include "EmailAddressVerificationDataPool.h"
#include "RequestHandlerOf.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// Before any login: whether the pending verification of the user name holds exactly this address
// and code. The entry stays either way.
class CheckEmailAddressVerificationCodeRequestHandler
    : public RequestHandlerOf<CheckEmailAddressVerificationCodeRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

Response* CheckEmailAddressVerificationCodeRequestHandler::handle()
{
    const EmailAddressVerificationData data =
        EmailAddressVerificationDataPool::instance(server())->findByUserName(m_request.userName());
    return new CheckEmailAddressVerificationCodeResponse(
        m_request.requestId(),
        data.matches(m_request.userName(), m_request.emailAddress(), m_request.verificationCode()));
}

CALYTE_REQUEST_HANDLER(CheckEmailAddressVerificationCodeRequestHandler)

}  // namespace network_message_processor_impl
