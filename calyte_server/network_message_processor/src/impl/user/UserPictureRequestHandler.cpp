/*
 * Answers with a user's picture by handing both modification times, the stored one and the
 * client's, to newPictureResponse(), which is shared through PictureLookup.h.
 */
#include "CalyteServer.h"
#include "Engine.h"
#include "PictureLookup.h"
#include "RequestHandlerOf.h"
#include "UserPictureEngine.h"
#include "UserPictureRequest.h"
#include "UserPictureResponse.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// The user's picture when it differs from the client's copy (by its last-modified time).
class UserPictureRequestHandler : public RequestHandlerOf<UserPictureRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

Response* UserPictureRequestHandler::handle()
{
    UserPictureEngine* pictures = server()->engine()->userPictureEngine();
    const qint64 userId = m_request.userId();
    // The picture itself is passed as a callable, so it is looked up only if the helper calls it
    // and the time alone can settle the request. The lambda captures local variables by reference
    // and must not outlive this call.
    return newPictureResponse<UserPictureResponse, UserPicture>(
        m_request.requestId(), userId, pictures->userPictureLastModifiedUtcMillisByUserId(userId),
        m_request.userPictureLastModifiedUtcMillis(), [&] { return pictures->findUserPictureByUserId(userId); });
}

CALYTE_REQUEST_HANDLER(UserPictureRequestHandler)

}  // namespace network_message_processor_impl
