#include "GetUserAvatarJsonRequestHandler.h"

#include "CalyteHttpRequestContext.h"
#include "HttpRequest.h"
#include "NetworkMessageClasses.h"
#include "ReadRouteUtil.h"

using namespace client_server_protocol;

namespace http_request_processor_impl {

Request* GetUserAvatarJsonRequestHandler::createCalyteRequest(CalyteHttpRequestContext*, const RouteArgs& args,
                                                              JsonResponse*) const
{
    const qint64 userId = args.id("userId");
    return new UserThumbnailsRequest(Request::nextRequestId(), FlatSet<qint64>{userId});
}

// The native handler answers every id, with empty bytes for a user without picture.
void GetUserAvatarJsonRequestHandler::onCalyteResponse(CalyteHttpRequestContext* context, const Response* response) const
{
    const QMap<qint64, QByteArray>& thumbnails = static_cast<const UserThumbnailsResponse*>(response)->userThumbnails();
    if (thumbnails.isEmpty())
        ReadRouteUtil::sendNotFound(context->response());
    else
        ReadRouteUtil::sendThumbnail(context->response(), thumbnails.first());
}

}  // namespace http_request_processor_impl
