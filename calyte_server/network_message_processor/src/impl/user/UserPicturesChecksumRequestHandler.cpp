#include "UserPicturesChecksumRequestHandler.h"

#include "CalyteServer.h"
#include "Engine.h"
#include "UserEngine.h"
#include "UserPictureEngine.h"
#include "UserPicturesChecksumResponse.h"
#include "UserToRoomRelationEngine.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

UserPicturesChecksumRequestHandler::UserPicturesChecksumRequestHandler(const UserPicturesChecksumRequest& request)
    : m_request(request)
{
}

Response* UserPicturesChecksumRequestHandler::handle()
{
    Engine* engine = server()->engine();
    UserPictureEngine* pictures = engine->userPictureEngine();
    return new UserPicturesChecksumResponse(
        m_request.requestId(),
        pictures->usersPicturesChecksumByUsersIds(engine->userToRoomRelationEngine()->userIdsByMutualRooms(userId())),
        pictures->usersPicturesChecksumByUsersIds(engine->userEngine()->allUsers().userIds()));
}

}  // namespace network_message_processor_impl
