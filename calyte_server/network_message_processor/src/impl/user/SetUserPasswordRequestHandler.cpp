#include "CalyteServer.h"
#include "Engine.h"
#include "EngineError.h"
#include "PasswordHashingRequestHandler.h"
#include "PasswordInputValidator.h"
#include "RequestHandlerOf.h"
#include "SetUserPasswordRequest.h"
#include "UserEngine.h"
#include "UserRewrite.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// Sets a new password and clears the forced change. A requester who is no administrator must
// state the current password, which is verified against the stored salted hash. Whether he may
// change this user's password at all is the permission rule's.
class SetUserPasswordRequestHandler : public RequestHandlerOf<SetUserPasswordRequest, PasswordHashingRequestHandler>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

protected:
    void proceed() override;

private:
    void answer(const QString& errorText);
};

void SetUserPasswordRequestHandler::proceed()
{
    Engine* engine = server()->engine();
    const User target = engine->userEngine()->findUserByUserId(m_request.userId());
    if (target.isNull()) {
        answer(EngineError::msgUserNotFoundByUserId(m_request.userId()));
        return;
    }
    const User requester = engine->userEngine()->findUserByUserId(userId());
    if (requester.isNull()) {
        answer(EngineError::msgUserNotFoundByUserId(userId()));
        return;
    }
    if (!requester.isAdmin()) {
        // Stored hashes are salted: the typed password is verified, never hashed again.
        if (!hasCheckedHash(target.passwordHash())) {
            checkThenProceed(m_request.currentPassword(), target.passwordHash());
            return;
        }
        if (!isCheckedPasswordValid()) {
            answer(QStringLiteral("Provided current password and real current password do not match."));
            return;
        }
    }
    const InputValidationResult validation =
        PasswordInputValidator(PasswordInputValidator::Strict).validate(m_request.newPassword());
    if (!validation.isValid()) {
        answer(validation.message());
        return;
    }
    if (!hasHashes()) {
        hashThenProceed({m_request.newPassword()});
        return;
    }
    answer(UserRewrite::rewrite(engine, target.userId(), [this](UserRewrite& user) {
        user.passwordHash = hashes().value(0);
        user.properties.setUserForcedToChangeItsPassword(false);
        return QString();
    }));
}

void SetUserPasswordRequestHandler::answer(const QString& errorText)
{
    finalize(new SetUserPasswordResponse(m_request.requestId(), UserRewrite::responseError(errorText),
                                         m_request.userId()));
}

CALYTE_REQUEST_HANDLER(SetUserPasswordRequestHandler)

}  // namespace network_message_processor_impl
