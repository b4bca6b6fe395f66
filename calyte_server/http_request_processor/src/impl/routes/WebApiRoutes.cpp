/*
 * Lists the routes the server answers, together with the access rule and handler of each. The rows
 * are plain data until WebApiRouteTable's constructor parses their patterns and indexes them. Each
 * row here has fixed text up to its fourth "/" or its end, so each gets an index key. A GET of
 * "/api/v1/users/5/avatar.jpg" is therefore tried against two rows, the user list, which fails
 * because the path goes on, and then the avatar. As the rows stand, no request fits two of them; a
 * new row with a wider pattern has to go below the narrower ones.
 */
#include "WebApiRouteTable.h"

#include "DeleteAttachmentJsonRequestHandler.h"
#include "DeleteTextMessageJsonRequestHandler.h"
#include "GetAttachmentJsonRequestHandler.h"
#include "GetCommentsJsonRequestHandler.h"
#include "GetPushNotificationPayloadJsonRequestHandler.h"
#include "GetRoomAvatarJsonRequestHandler.h"
#include "GetRoomPermissionsJsonRequestHandler.h"
#include "GetRoomsJsonRequestHandler.h"
#include "GetServerHealthJsonRequestHandler.h"
#include "GetStatusJsonRequestHandler.h"
#include "GetTextMessagesJsonRequestHandler.h"
#include "GetUserAvatarJsonRequestHandler.h"
#include "GetUsersJsonRequestHandler.h"
#include "PostAttachFileJsonRequestHandler.h"
#include "PostCommentJsonRequestHandler.h"
#include "PostLoginJsonRequestHandler.h"
#include "PostLogoutJsonRequestHandler.h"
#include "PostRoomsJsonRequestHandler.h"
#include "PostTextMessageToRoomJsonRequestHandler.h"
#include "PostTextMessageToUserJsonRequestHandler.h"
#include "PostUserJsonRequestHandler.h"
#include "PutTextMessageTextJsonRequestHandler.h"
#include "PutUserAdminRoleJsonRequestHandler.h"
#include "PutUserPasswordJsonRequestHandler.h"
#include "PutUserProfileFieldsJsonRequestHandler.h"
#include "PutUserStatusJsonRequestHandler.h"
#include "ReadTextMessageJsonRequestHandler.h"
#include "ShareFilesJsonRequestHandler.h"

namespace http_request_processor_impl {

// The Web API, one row a route, in match order. Pattern forms: RoutePattern.h. "?" keeps the
// dot of "avatar.jpg" matching any character, and the user PUT routes go on matching longer
// paths ("*"), as clients have always been served. A handler's base names the ids it reads
// (RoutePath.h); a table test holds them to the pattern of every row it serves.
std::vector<WebApiRoute> WebApiRouteTable::webApiRoutes()
{
    // The method is part of the lookup, so one path may stand in several rows: "/api/v1/rooms"
    // lists rooms on Get and has another handler on Post. A path sent with a method that has no
    // row for it finds no route.
    constexpr auto Get = HttpRequestMethod::Get;
    constexpr auto Post = HttpRequestMethod::Post;
    constexpr auto Put = HttpRequestMethod::Put;
    constexpr auto Delete = HttpRequestMethod::Delete;
    // Requester marks a route that needs an authenticated user, and it is the choice for every row
    // but the login. Login has to be open, as its caller has yet to prove who they are. Logging
    // out, by contrast, does need a requester.
    constexpr auto Requester = RouteAuthentication::Required;
    constexpr auto Anyone = RouteAuthentication::NotRequired;
    // Aborted and Served decide what happens while the Web API is switched off. Two rows are
    // marked Served, sharing files and the push notification payload, and so go on working then; a
    // new row marked Served would stay reachable in the same way.
    constexpr auto Aborted = WhenWebApiOff::Aborted;
    constexpr auto Served = WhenWebApiOff::Served;
    // Wraps a new handler at once, so the row owns it. The parameter keeps the concrete type,
    // which lets the shared pointer delete the handler as that type although the row knows it by
    // its base. Shared ownership is needed also because the braces below form an initializer list,
    // whose elements are copied into the vector; a unique pointer could not be copied. One handler
    // object serves the requests of its row, so data of a single request does not belong in its
    // fields. The two attachment download rows get an object each.
    const auto make = [](auto* handler) { return std::shared_ptr<HttpRequestHandler>(handler); };

    // clang-format off
    return {
        {Post,   "/api/v1/share-files",                                 Requester, Served,  make(new ShareFilesJsonRequestHandler)},
        {Post,   "/api/v1/login",                                       Anyone,    Aborted, make(new PostLoginJsonRequestHandler)},
        {Get,    "/api/v1/server-health",                               Requester, Aborted, make(new GetServerHealthJsonRequestHandler)},
        {Get,    "/api/v1/rooms",                                       Requester, Aborted, make(new GetRoomsJsonRequestHandler)},
        {Get,    "/api/v1/users",                                       Requester, Aborted, make(new GetUsersJsonRequestHandler)},
        {Post,   "/api/v1/rooms/{roomId}/messages",                     Requester, Aborted, make(new PostTextMessageToRoomJsonRequestHandler)},
        {Post,   "/api/v1/users/{userId}/messages",                     Requester, Aborted, make(new PostTextMessageToUserJsonRequestHandler)},
        {Get,    "/api/v1/rooms/{roomId}/messages",                     Requester, Aborted, make(new GetTextMessagesJsonRequestHandler)},
        {Delete, "/api/v1/messages/{textMessageId}",                    Requester, Aborted, make(new DeleteTextMessageJsonRequestHandler)},
        {Post,   "/api/v1/messages/{textMessageId}/read",               Requester, Aborted, make(new ReadTextMessageJsonRequestHandler)},
        {Post,   "/api/v1/logout",                                      Requester, Aborted, make(new PostLogoutJsonRequestHandler)},
        {Get,    "/api/v1/status",                                      Requester, Aborted, make(new GetStatusJsonRequestHandler)},
        {Get,    "/api/v1/attachments/{attachmentId}",                  Requester, Aborted, make(new GetAttachmentJsonRequestHandler)},
        {Get,    "/api/v1/attachments/{attachmentId}/{fileName:text}",  Requester, Aborted, make(new GetAttachmentJsonRequestHandler)},
        {Get,    "/api/v1/users/{userId}/avatar?jpg",                   Requester, Aborted, make(new GetUserAvatarJsonRequestHandler)},
        {Get,    "/api/v1/messages/{textMessageId}/comments",           Requester, Aborted, make(new GetCommentsJsonRequestHandler)},
        {Post,   "/api/v1/messages/{textMessageId}/comments",           Requester, Aborted, make(new PostCommentJsonRequestHandler)},
        {Get,    "/api/v1/rooms/{roomId}/avatar?jpg",                   Requester, Aborted, make(new GetRoomAvatarJsonRequestHandler)},
        {Post,   "/api/v1/messages/{textMessageId}/attachments",        Requester, Aborted, make(new PostAttachFileJsonRequestHandler)},
        {Delete, "/api/v1/attachments/{attachmentId}",                  Requester, Aborted, make(new DeleteAttachmentJsonRequestHandler)},
        {Get,    "/api/v1/room-permissions/{roomId}",                   Requester, Aborted, make(new GetRoomPermissionsJsonRequestHandler)},
        {Get,    "/api/v1/push-notification/{textMessageId}",           Requester, Served,  make(new GetPushNotificationPayloadJsonRequestHandler)},
        {Post,   "/api/v1/rooms",                                       Requester, Aborted, make(new PostRoomsJsonRequestHandler)},
        {Post,   "/api/v1/users",                                       Requester, Aborted, make(new PostUserJsonRequestHandler)},
        {Put,    "/api/v1/users/{userId}/profile-fields*",              Requester, Aborted, make(new PutUserProfileFieldsJsonRequestHandler)},
        {Put,    "/api/v1/users/{userId}/admin-role*",                  Requester, Aborted, make(new PutUserAdminRoleJsonRequestHandler)},
        {Put,    "/api/v1/users/{userId}/status*",                      Requester, Aborted, make(new PutUserStatusJsonRequestHandler)},
        {Put,    "/api/v1/users/{userId}/password*",                    Requester, Aborted, make(new PutUserPasswordJsonRequestHandler)},
        {Put,    "/api/v1/rooms/{roomId}/messages/{textMessageId}/content", Requester, Aborted, make(new PutTextMessageTextJsonRequestHandler)},
    };
    // clang-format on
}

}  // namespace http_request_processor_impl
