#include "UserPictureRequestHandler.h"

#include "CalyteServer.h"
#include "Engine.h"
#include "PictureLookup.h"
#include "UserPictureEngine.h"
#include "UserPictureResponse.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

UserPictureRequestHandler::UserPictureRequestHandler(const UserPictureRequest& request)
    : m_request(request)
{
}

Response* UserPictureRequestHandler::handle()
{
    UserPictureEngine* pictures = server()->engine()->userPictureEngine();
    const qint64 userId = m_request.userId();
    return newPictureResponse<UserPictureResponse, UserPicture>(
        m_request.requestId(), userId, pictures->userPictureLastModifiedUtcMillisByUserId(userId),
        m_request.userPictureLastModifiedUtcMillis(), [&] { return pictures->findUserPictureByUserId(userId); });
}

}  // namespace network_message_processor_impl
