#include "UserThumbnailsRequestHandler.h"

#include "CalyteServer.h"
#include "Engine.h"
#include "UserPictureEngine.h"
#include "UserThumbnailsResponse.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

UserThumbnailsRequestHandler::UserThumbnailsRequestHandler(const UserThumbnailsRequest& request)
    : m_request(request)
{
}

Response* UserThumbnailsRequestHandler::handle()
{
    UserPictureEngine* pictures = server()->engine()->userPictureEngine();
    QMap<qint64, QByteArray> thumbnails;
    for (const qint64 userId : m_request.userIds())
        thumbnails.insert(userId, pictures->findUserThumbnailByUserId(userId));
    return new UserThumbnailsResponse(m_request.requestId(), thumbnails);
}

}  // namespace network_message_processor_impl
