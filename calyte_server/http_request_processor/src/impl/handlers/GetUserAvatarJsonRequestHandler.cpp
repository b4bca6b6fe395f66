#include "GetUserAvatarJsonRequestHandler.h"

#include "CalyteHttpRequestContext.h"
#include "CalyteServer.h"
#include "Engine.h"
#include "HttpRequest.h"
#include "NetworkMessageClasses.h"
#include "ReadRouteUtil.h"
#include "UserEngine.h"

using namespace client_server_protocol;

namespace http_request_processor_impl {

Request* GetUserAvatarJsonRequestHandler::createRequest(CalyteHttpRequestContext*, const Path& path,
                                                        JsonResponse*) const
{
    const qint64 userId = path.id<RouteId::UserId>();
    return new UserThumbnailsRequest(Request::nextRequestId(), FlatSet<qint64>{userId});
}

// The native handler answers every id with bytes, empty both for a user without picture (an empty
// avatar) and for one that does not exist (none).
void GetUserAvatarJsonRequestHandler::onResponse(CalyteHttpRequestContext* context,
                                                 const UserThumbnailsResponse& response) const
{
    const QMap<qint64, QByteArray>& thumbnails = response.userThumbnails();
    if (thumbnails.isEmpty()
        || context->calyteServer()->engine()->userEngine()->findUserByUserId(thumbnails.firstKey()).isNull())
        ReadRouteUtil::sendNotFound(context->response());
    else
        ReadRouteUtil::sendThumbnail(context->response(), thumbnails.first());
}

}  // namespace http_request_processor_impl
