#include "CalyteServer.h"
#include "CalyteUserNameInputValidator.h"
#include "CreateUserRequest.h"
#include "CreateUserResponse.h"
#include "Engine.h"
#include "PasswordHashingRequestHandler.h"
#include "PasswordInputValidator.h"
#include "RequestHandlerOf.h"
#include "UserEngine.h"
#include "UserList.h"

#include <QDateTime>

using namespace client_server_protocol;

namespace network_message_processor_impl {

// An administrator creates an active account that is no administrator, under the name exactly as
// sent. The name and the password are checked again after the hash is made on the pool.
class CreateUserRequestHandler : public RequestHandlerOf<CreateUserRequest, PasswordHashingRequestHandler>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

protected:
    void proceed() override;

private:
    void answer(const QString& errorText);
};

void CreateUserRequestHandler::proceed()
{
    Engine* engine = server()->engine();
    const InputValidationResult nameResult = CalyteUserNameInputValidator(engine, nullptr).validate(m_request.userName());
    if (!nameResult.isValid()) {
        answer(nameResult.message());
        return;
    }
    const InputValidationResult passwordResult =
        PasswordInputValidator(PasswordInputValidator::Strict).validate(m_request.password());
    if (!passwordResult.isValid()) {
        answer(passwordResult.message());
        return;
    }
    if (!hasHashes()) {
        hashThenProceed({m_request.password()});
        return;
    }
    // An empty hash never verifies: such an account could never log in.
    if (hashes().value(0).isEmpty()) {
        answer(QStringLiteral("Cannot create user"));
        return;
    }

    UserEngine* userEngine = engine->userEngine();
    const qint64 userId = userEngine->nextUserId();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    userEngine->createUser(User(userId, m_request.userName(), hashes().value(0), UserStatus::Active, false,
                                m_request.userProperties(), now, now));
    UserList created(QList<User>{userEngine->findUserByUserId(userId)});
    // The engine refuses an id that is taken and leaves the other account there.
    if (created.first().isNull() || created.first().userName() != m_request.userName()
        || created.first().createdUtcMillis() != now) {
        answer(QStringLiteral("Cannot create user"));
        return;
    }
    created.clearPasswordHashesForAllUsers();
    finalize(new CreateUserResponse(m_request.requestId(), ResponseError(), created.first()));
}

void CreateUserRequestHandler::answer(const QString& errorText)
{
    finalize(new CreateUserResponse(m_request.requestId(), ResponseError(errorText), User()));
}

CALYTE_REQUEST_HANDLER(CreateUserRequestHandler)

}  // namespace network_message_processor_impl
