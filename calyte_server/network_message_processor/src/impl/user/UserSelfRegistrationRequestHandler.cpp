#include "CalyteServer.h"
#include "CalyteUserNameInputValidator.h"
#include "EmailAddressVerificationDataPool.h"
#include "Engine.h"
#include "PasswordHashingRequestHandler.h"
#include "PasswordInputValidator.h"
#include "RequestHandlerOf.h"
#include "ServerPropertyEngine.h"
#include "User.h"
#include "UserEngine.h"
#include "UserSelfRegistrationError.h"
#include "UserSelfRegistrationRequest.h"
#include "UserSelfRegistrationResponse.h"

#include <QDateTime>

using namespace client_server_protocol;

namespace network_message_processor_impl {

// Before any login: creates an Active account without administrator rights when
// self-registration is on, name and password pass their rules and, when verification is
// required, the pending verification of the name holds the sent address and code; that address
// becomes the account's only one. The password is hashed on the thread pool, and the checks run
// again once it is done (another request may have taken the name meanwhile).
class UserSelfRegistrationRequestHandler
    : public RequestHandlerOf<UserSelfRegistrationRequest, PasswordHashingRequestHandler>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

protected:
    void proceed() override;

private:
    void answer(const UserSelfRegistrationError& error);
};

void UserSelfRegistrationRequestHandler::proceed()
{
    const UserSelfRegistrationOptions options = server()->engine()->serverPropertyEngine()->userSelfRegistrationOptions();
    if (!options.isUserSelfRegistrationEnabled()) {
        answer(UserSelfRegistrationError::UserSelfRegistrationDisabled);
        return;
    }
    if (!CalyteUserNameInputValidator(server()->engine(), nullptr).validate(m_request.userName()).isValid()) {
        answer(UserSelfRegistrationError::InvalidUserName);
        return;
    }
    if (!PasswordInputValidator(PasswordInputValidator::Strict).validate(m_request.password()).isValid()) {
        answer(UserSelfRegistrationError::InvalidPassword);
        return;
    }
    UserProperties properties;
    if (options.isEmailVerificationRequired()) {
        const EmailAddressVerificationData data =
            EmailAddressVerificationDataPool::instance(server())->findByUserName(m_request.userName());
        if (!data.matches(m_request.userName(), m_request.emailAddress(), m_request.verificationCode())) {
            answer(UserSelfRegistrationError::EmailAddressVerificationFailed);
            return;
        }
        properties.setEmailAddress(m_request.emailAddress());
    }
    if (!hasHashes()) {
        hashThenProceed({m_request.password()});
        return;
    }

    UserEngine* users = server()->engine()->userEngine();
    const qint64 userId = users->nextUserId();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    users->createUser(
        User(userId, m_request.userName(), hashes().constFirst(), UserStatus::Active, false, properties, now, now));
    // An id taken already leaves another account under it.
    answer(users->findUserByUserId(userId).userName() == m_request.userName()
               ? UserSelfRegistrationError::NoError
               : UserSelfRegistrationError::CannotCreateUserInDatabase);
}

void UserSelfRegistrationRequestHandler::answer(const UserSelfRegistrationError& error)
{
    finalize(new UserSelfRegistrationResponse(m_request.requestId(), error));
}

CALYTE_REQUEST_HANDLER(UserSelfRegistrationRequestHandler)

}  // namespace network_message_processor_impl
