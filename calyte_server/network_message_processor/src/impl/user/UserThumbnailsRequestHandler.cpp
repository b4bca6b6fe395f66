/*
 * Collects the thumbnails one by one from the user picture engine and sends them back in a single
 * response keyed by user id.
 */
#include "CalyteServer.h"
#include "Engine.h"
#include "RequestHandlerOf.h"
#include "UserPictureEngine.h"
#include "UserThumbnailsRequest.h"
#include "UserThumbnailsResponse.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// Every asked user's thumbnail, empty bytes where there is none.
class UserThumbnailsRequestHandler : public RequestHandlerOf<UserThumbnailsRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

Response* UserThumbnailsRequestHandler::handle()
{
    UserPictureEngine* pictures = server()->engine()->userPictureEngine();
    // The key is the user id, so an id asked twice would still give one entry, and entries are in
    // ascending id order, not in the order asked.
    QMap<qint64, QByteArray> thumbnails;
    for (const qint64 userId : m_request.userIds())
        thumbnails.insert(userId, pictures->findUserThumbnailByUserId(userId));
    return new UserThumbnailsResponse(m_request.requestId(), thumbnails);
}

CALYTE_REQUEST_HANDLER(UserThumbnailsRequestHandler)

}  // namespace network_message_processor_impl
