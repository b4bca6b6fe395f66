/*
 * Answers with one checksum, computed by the picture engine over the ids of the rooms that the
 * room engine lists for the requester.
 */
#include "CalyteServer.h"
#include "Engine.h"
#include "RequestHandlerOf.h"
#include "RoomEngine.h"
#include "RoomPictureEngine.h"
#include "RoomPicturesChecksumRequest.h"
#include "RoomPicturesChecksumResponse.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// The checksum over the pictures of the requester's rooms.
class RoomPicturesChecksumRequestHandler : public RequestHandlerOf<RoomPicturesChecksumRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

Response* RoomPicturesChecksumRequestHandler::handle()
{
    Engine* engine = server()->engine();
    // The room ids come from the server's own list, not from the request. Joining or leaving a
    // room can therefore change the checksum though no picture was altered.
    return new RoomPicturesChecksumResponse(
        m_request.requestId(),
        engine->roomPictureEngine()->roomPicturesChecksumByRoomIds(engine->roomEngine()->roomsByUserId(userId()).roomIds()));
}

CALYTE_REQUEST_HANDLER(RoomPicturesChecksumRequestHandler)

}  // namespace network_message_processor_impl
