#include "GetUserAvatarJsonRequestHandler.h"

#include "CalyteHttpRequestContext.h"
#include "HttpRequest.h"
#include "NetworkMessageClasses.h"
#include "ReadRouteUtil.h"

using namespace client_server_protocol;

namespace http_request_processor_impl {

Request* GetUserAvatarJsonRequestHandler::createRequest(CalyteHttpRequestContext*, const Path& path,
                                                        JsonResponse*) const
{
    const qint64 userId = path.id<RouteId::UserId>();
    return new UserThumbnailsRequest(Request::nextRequestId(), FlatSet<qint64>{userId});
}

// The native handler answers every id, with empty bytes for a user without picture.
void GetUserAvatarJsonRequestHandler::onResponse(CalyteHttpRequestContext* context,
                                                 const UserThumbnailsResponse& response) const
{
    const QMap<qint64, QByteArray>& thumbnails = response.userThumbnails();
    if (thumbnails.isEmpty())
        ReadRouteUtil::sendNotFound(context->response());
    else
        ReadRouteUtil::sendThumbnail(context->response(), thumbnails.first());
}

}  // namespace http_request_processor_impl
