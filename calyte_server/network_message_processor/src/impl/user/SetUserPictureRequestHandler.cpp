/*
 * Stores or deletes the picture of an existing user, with the emptiness of the sent data choosing
 * between the two. It works on the picture engine directly and not through UserRewrite, so the
 * account record and its time of last change are not written here.
 */
#include "CalyteServer.h"
#include "Engine.h"
#include "EngineError.h"
#include "RequestHandlerOf.h"
#include "SetUserPictureRequest.h"
#include "UserEngine.h"
#include "UserPictureEngine.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// Stores a user's picture as sent, or deletes it when the data is empty.
class SetUserPictureRequestHandler : public RequestHandlerOf<SetUserPictureRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

Response* SetUserPictureRequestHandler::handle()
{
    Engine* engine = server()->engine();
    const qint64 userId = m_request.userId();
    // Checked before the picture engine is touched, so that no picture is stored under an id
    // without an account.
    if (engine->userEngine()->findUserByUserId(userId).isNull())
        return new SetUserPictureResponse(m_request.requestId(), ResponseError(EngineError::msgUserNotFoundByUserId(userId)));
    // In the delete case the picture properties sent along are ignored.
    if (m_request.userPictureData().isEmpty())
        engine->userPictureEngine()->deleteUserPictureByUserId(userId);
    else
        engine->userPictureEngine()->createOrUpdateUserPicture(userId, m_request.userPictureData(),
                                                               m_request.userPictureProperties());
    return new SetUserPictureResponse(m_request.requestId(), ResponseError());
}

CALYTE_REQUEST_HANDLER(SetUserPictureRequestHandler)

}  // namespace network_message_processor_impl
