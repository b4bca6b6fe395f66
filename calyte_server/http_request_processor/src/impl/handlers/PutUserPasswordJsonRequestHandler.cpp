/*
 * Turns the user id of the path and two strings of the JSON body into a SetUserPasswordRequest.
 * The passwords are not compared here; both travel on in the request.
 */
#include "PutUserPasswordJsonRequestHandler.h"

#include "CalyteHttpRequestContext.h"
#include "JsonResponse.h"
#include "SetUserPasswordRequest.h"
#include "WriteRouteUtil.h"

using namespace client_server_protocol;

namespace http_request_processor_impl {

Request* PutUserPasswordJsonRequestHandler::createRequest(CalyteHttpRequestContext* context, const Path& path,
                                                          JsonResponse* error) const
{
    const qint64 userId = path.id<RouteId::UserId>();
    QJsonObject json;
    QString currentPassword;
    QString newPassword;
    // Checked from left to right, stopping at the first failure, so *error names "currentPassword"
    // when both strings are missing.
    if (!WriteRouteUtil::jsonOf(context, &json, error)
        || !WriteRouteUtil::requiredString(json, "currentPassword", &currentPassword, error)
        || !WriteRouteUtil::requiredString(json, "newPassword", &newPassword, error))
        return nullptr;
    return new SetUserPasswordRequest(Request::nextRequestId(), userId, currentPassword, newPassword);
}

}  // namespace http_request_processor_impl
