#include "ForceUserToChangeItsPasswordRequestHandler.h"

#include "CalyteServer.h"
#include "DirectoryServerOptions.h"
#include "Engine.h"
#include "EngineError.h"
#include "ForceUserToChangeItsPasswordResponse.h"
#include "RandomUtil.h"
#include "ServerPropertyEngine.h"
#include "UserEngine.h"
#include "UserRewrite.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

ForceUserToChangeItsPasswordRequestHandler::ForceUserToChangeItsPasswordRequestHandler(
    const ForceUserToChangeItsPasswordRequest& request)
    : m_request(request)
{
}

void ForceUserToChangeItsPasswordRequestHandler::proceed()
{
    Engine* engine = server()->engine();
    if (engine->serverPropertyEngine()->directoryServerOptions().isDirectoryServerEnabled()) {
        answer(QStringLiteral("User password reset is not available when using Directory Server"));
        return;
    }
    if (engine->userEngine()->findUserByUserId(m_request.userId()).isNull()) {
        answer(EngineError::msgUserNotFoundByUserId(m_request.userId()));
        return;
    }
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

}  // namespace network_message_processor_impl
