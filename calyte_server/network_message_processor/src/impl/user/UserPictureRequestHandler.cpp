#include "UserPictureRequestHandler.h"

#include "CalyteServer.h"
#include "Engine.h"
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
    const qint64 stored = pictures->userPictureLastModifiedUtcMillisByUserId(userId);
    if (stored == -1)
        return new UserPictureResponse(m_request.requestId(), UserPictureResponse::StatusNotFound, userId, UserPicture());
    if (stored == m_request.userPictureLastModifiedUtcMillis())
        return new UserPictureResponse(m_request.requestId(), UserPictureResponse::StatusNotModified, userId,
                                       UserPicture());
    return new UserPictureResponse(m_request.requestId(), UserPictureResponse::CreatedOrUpdated, userId,
                                   pictures->findUserPictureByUserId(userId));
}

}  // namespace network_message_processor_impl
