/*
 * Lists the users found in the requester's chart. The chart supplies only user ids, so onResponse
 * loads the users from the engine, puts them in order and converts each to JSON.
 */
#include "GetUsersJsonRequestHandler.h"

#include "CalyteHttpRequestContext.h"
#include "CalyteServer.h"
#include "Engine.h"
#include "JsonConverter.h"
#include "JsonResponse.h"
#include "NetworkMessageClasses.h"
#include "UserEngine.h"

#include <QJsonArray>

#include <algorithm>

using namespace client_server_protocol;

namespace http_request_processor_impl {

// An empty checksum never matches, so the whole chart comes back.
Request* GetUsersJsonRequestHandler::createRequest(CalyteHttpRequestContext*, const Path&, JsonResponse*) const
{
    return new UsersToRoomsChartRequest(Request::nextRequestId(), QByteArray());
}

void GetUsersJsonRequestHandler::onResponse(CalyteHttpRequestContext* context,
                                            const UsersToRoomsChartResponse& response) const
{
    const UsersToRoomsChart& chart = response.chart();
    // Taken as a list of its own, not const, because it is sorted in place below.
    QList<User> users =
        context->calyteServer()->engine()->userEngine()->usersByUserIds(chart.userIdToLastModifiedPairs().entityIds()).list();
    // Gives the answer a fixed order by id: 7, 3, 5 comes out as 3, 5, 7.
    std::sort(users.begin(), users.end(), [](const User& a, const User& b) { return a.userId() < b.userId(); });
    QJsonArray array;
    for (const User& user : users)
        array.append(JsonConverter::toJson(user));
    JsonResponse(QJsonObject{{QStringLiteral("users"), array}}).setTo(context->response());
}

}  // namespace http_request_processor_impl
