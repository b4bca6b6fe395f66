/*
 * Turns the user id of the path and the whole JSON body into a SetUserProfileFieldsRequest,
 * leaving the mapping of keys to JsonConverter.
 */
#include "PutUserProfileFieldsJsonRequestHandler.h"

#include "CalyteHttpRequestContext.h"
#include "JsonConverter.h"
#include "JsonResponse.h"
#include "SetUserProfileFieldsRequest.h"
#include "WriteRouteUtil.h"

using namespace client_server_protocol;

namespace http_request_processor_impl {

Request* PutUserProfileFieldsJsonRequestHandler::createRequest(CalyteHttpRequestContext* context, const Path& path,
                                                               JsonResponse* error) const
{
    const qint64 userId = path.id<RouteId::UserId>();
    QJsonObject json;
    if (!WriteRouteUtil::jsonOf(context, &json, error))
        return nullptr;
    // No single key is demanded here, so a body with just one field still becomes a request for
    // the whole profile.
    return new SetUserProfileFieldsRequest(Request::nextRequestId(), userId,
                                           JsonConverter::createUserPropertiesFrom(json));
}

}  // namespace http_request_processor_impl
