/*
 * Turns the user id of the path and the boolean "isAdmin" of the JSON body into a
 * SetUserAdminRoleRequest.
 */
#include "PutUserAdminRoleJsonRequestHandler.h"

#include "CalyteHttpRequestContext.h"
#include "JsonResponse.h"
#include "SetUserAdminRoleRequest.h"
#include "WriteRouteUtil.h"

using namespace client_server_protocol;

namespace http_request_processor_impl {

Request* PutUserAdminRoleJsonRequestHandler::createRequest(CalyteHttpRequestContext* context, const Path& path,
                                                           JsonResponse* error) const
{
    const qint64 userId = path.id<RouteId::UserId>();
    QJsonObject json;
    bool isAdmin = false;
    // The key must be present: without this check the initial false would be sent, and a body
    // lacking "isAdmin" would take the role away.
    if (!WriteRouteUtil::jsonOf(context, &json, error) || !WriteRouteUtil::requiredBool(json, "isAdmin", &isAdmin, error))
        return nullptr;
    return new SetUserAdminRoleRequest(Request::nextRequestId(), userId, isAdmin);
}

}  // namespace http_request_processor_impl
