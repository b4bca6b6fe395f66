/*
 * Resets a password in two passes through proceed(). The first makes the checks, draws a random
 * password and sends it off to be hashed. The second makes the same checks again, writes the hash
 * together with the flag that forces a change, and answers with the plain text.
 */
#include "CalyteServer.h"
#include "DirectoryServerOptions.h"
#include "Engine.h"
#include "EngineError.h"
#include "ForceUserToChangeItsPasswordRequest.h"
#include "ForceUserToChangeItsPasswordResponse.h"
#include "PasswordHashingRequestHandler.h"
#include "RandomUtil.h"
#include "RequestHandlerOf.h"
#include "ServerPropertyEngine.h"
#include "UserEngine.h"
#include "UserRewrite.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// An administrator resets a local account's password to a temporary one (32 upper-case hex
// digits), answered once and stored only as its hash; the user must then change it. Refused while
// the directory server is on.
class ForceUserToChangeItsPasswordRequestHandler
    : public RequestHandlerOf<ForceUserToChangeItsPasswordRequest, PasswordHashingRequestHandler>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

protected:
    void proceed() override;

private:
    void answer(const QString& errorText, const QString& temporaryPassword = QString());

    // Carries the plain text from the first pass to the second, since only its hash comes back
    // from the pool.
    QString m_temporaryPassword;
};

void ForceUserToChangeItsPasswordRequestHandler::proceed()
{
    Engine* engine = server()->engine();
    // This and the next check run in both passes, so a directory server turned on, or an account
    // deleted, while the hash is made still gets the refusal.
    if (engine->serverPropertyEngine()->directoryServerOptions().isDirectoryServerEnabled()) {
        answer(QStringLiteral("User password reset is not available when using Directory Server"));
        return;
    }
    if (engine->userEngine()->findUserByUserId(m_request.userId()).isNull()) {
        answer(EngineError::msgUserNotFoundByUserId(m_request.userId()));
        return;
    }
    // False on the first pass only. Without this test each pass would draw another password and
    // hash again, and no answer would be sent.
    if (!hasHashes()) {
        m_temporaryPassword = QString::fromLatin1(RandomUtil::randomByteArray(16).toHex().toUpper());
        hashThenProceed({m_temporaryPassword});
        return;
    }
    const QString error = UserRewrite::rewrite(engine, m_request.userId(), [this](UserRewrite& user) {
        user.passwordHash = hashes().value(0);
        user.properties.setUserForcedToChangeItsPassword(true);
        return QString();
    });
    // The plain text goes out only after a write without an error; otherwise the administrator
    // would pass on a password that the account does not have.
    if (error.isEmpty())
        answer(QString(), m_temporaryPassword);
    else
        answer(error);
}

void ForceUserToChangeItsPasswordRequestHandler::answer(const QString& errorText, const QString& temporaryPassword)
{
    finalize(new ForceUserToChangeItsPasswordResponse(m_request.requestId(), UserRewrite::responseError(errorText),
                                                      m_request.userId(), temporaryPassword));
}

CALYTE_REQUEST_HANDLER(ForceUserToChangeItsPasswordRequestHandler)

}  // namespace network_message_processor_impl
