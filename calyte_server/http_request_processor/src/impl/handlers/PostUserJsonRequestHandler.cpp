/*
 * Creates a user from the "userName" and "password" strings of a JSON body and answers with the
 * created user as JSON. createRequest needs both strings and returns null with *error filled
 * otherwise; onResponse wraps the converted user under the key "createdUser".
 */
#include "PostUserJsonRequestHandler.h"

#include "CalyteHttpRequestContext.h"
#include "CreateUserRequest.h"
#include "CreateUserResponse.h"
#include "JsonConverter.h"
#include "JsonResponse.h"
#include "Utils.h"
#include "WriteRouteUtil.h"

using namespace client_server_protocol;

namespace http_request_processor_impl {

Request* PostUserJsonRequestHandler::createRequest(CalyteHttpRequestContext* context, const Path&,
                                                   JsonResponse* error) const
{
    const QJsonObject json = Utils::jsonFromHttpRequest(context->request(), error);
    QString userName;
    QString password;
    // Evaluation stops at the first failure, so a body lacking both keys is told about userName
    // only.
    if (!error->isOk() || !WriteRouteUtil::requiredString(json, "userName", &userName, error)
        || !WriteRouteUtil::requiredString(json, "password", &password, error))
        return nullptr;
    // The properties are default-constructed: other keys in the body are ignored and do not reach
    // the new user's profile.
    return new CreateUserRequest(Request::nextRequestId(), userName, password, UserProperties());
}

void PostUserJsonRequestHandler::onResponse(CalyteHttpRequestContext* context, const CreateUserResponse& response) const
{
    JsonResponse(QJsonObject{{QStringLiteral("createdUser"), JsonConverter::toJson(response.createdUser())}})
        .setTo(context->response());
}

}  // namespace http_request_processor_impl
