/*
 * Changes the name of one account inside UserRewrite::rewrite(), with the name validator deciding
 * within the change whether the write takes place. The response carries the user id besides the
 * error.
 */
#include "CalyteServer.h"
#include "CalyteUserNameInputValidator.h"
#include "RequestHandlerOf.h"
#include "SetUserNameRequest.h"
#include "UserRewrite.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// Renames a user, to a valid name that no other account has, exactly as sent.
class SetUserNameRequestHandler : public RequestHandlerOf<SetUserNameRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

Response* SetUserNameRequestHandler::handle()
{
    Engine* engine = server()->engine();
    const QString error = UserRewrite::rewrite(engine, m_request.userId(), [this, engine](UserRewrite& user) {
        // Runs only after the user has been found, so an unknown id is reported before a bad name.
        // The message returned here makes rewrite() stop before the write, and the old name stays.
        const InputValidationResult result = CalyteUserNameInputValidator(engine, nullptr).validate(m_request.userName());
        if (!result.isValid())
            return result.message();
        user.userName = m_request.userName();
        return QString();
    });
    return new SetUserNameResponse(m_request.requestId(), UserRewrite::responseError(error),
                                   m_request.userId());
}

CALYTE_REQUEST_HANDLER(SetUserNameRequestHandler)

}  // namespace network_message_processor_impl
