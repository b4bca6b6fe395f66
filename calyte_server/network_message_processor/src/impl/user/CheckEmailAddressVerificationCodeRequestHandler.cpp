#include "CheckEmailAddressVerificationCodeRequestHandler.h"

#include "CheckEmailAddressVerificationCodeResponse.h"
#include "EmailAddressVerificationDataPool.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

CheckEmailAddressVerificationCodeRequestHandler::CheckEmailAddressVerificationCodeRequestHandler(
    const CheckEmailAddressVerificationCodeRequest& request)
    : m_request(request)
{
}

Response* CheckEmailAddressVerificationCodeRequestHandler::handle()
{
    const EmailAddressVerificationData data =
        EmailAddressVerificationDataPool::instance(server())->findByUserName(m_request.userName());
    return new CheckEmailAddressVerificationCodeResponse(
        m_request.requestId(),
        data.matches(m_request.userName(), m_request.emailAddress(), m_request.verificationCode()));
}

}  // namespace network_message_processor_impl
