/*
 * Answers with two checksums over user pictures, both computed anew by the picture engine for each
 * request. They differ only in the set of user ids they cover.
 */
#include "CalyteServer.h"
#include "Engine.h"
#include "RequestHandlerOf.h"
#include "UserEngine.h"
#include "UserPictureEngine.h"
#include "UserPicturesChecksumRequest.h"
#include "UserPicturesChecksumResponse.h"
#include "UserToRoomRelationEngine.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// The checksums over the pictures of the requester's room-mates and over those of all users.
class UserPicturesChecksumRequestHandler : public RequestHandlerOf<UserPicturesChecksumRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

Response* UserPicturesChecksumRequestHandler::handle()
{
    Engine* engine = server()->engine();
    UserPictureEngine* pictures = engine->userPictureEngine();
    // The order of the two arguments matters: the users who share a room with the requester come
    // first, then all users. Both come from the same function, so the compiler would not notice a
    // swap. The first set depends on userId(), the requester, and not on a field of the request.
    return new UserPicturesChecksumResponse(
        m_request.requestId(),
        pictures->usersPicturesChecksumByUsersIds(engine->userToRoomRelationEngine()->userIdsByMutualRooms(userId())),
        pictures->usersPicturesChecksumByUsersIds(engine->userEngine()->allUsers().userIds()));
}

CALYTE_REQUEST_HANDLER(UserPicturesChecksumRequestHandler)

}  // namespace network_message_processor_impl
