/*
 * Gathers the stored picture's time and the client's time and leaves the comparison and the answer
 * to a shared template.
 */
#include "CalyteServer.h"
#include "Engine.h"
#include "PictureLookup.h"
#include "RequestHandlerOf.h"
#include "RoomPictureEngine.h"
#include "RoomPictureRequest.h"
#include "RoomPictureResponse.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// The room's picture when it differs from the client's copy (by its last-modified time).
class RoomPictureRequestHandler : public RequestHandlerOf<RoomPictureRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

Response* RoomPictureRequestHandler::handle()
{
    RoomPictureEngine* pictures = server()->engine()->roomPictureEngine();
    const qint64 roomId = m_request.roomId();
    // The picture is passed as a callable, so its time can be compared without loading the image
    // first. The lambda captures locals by reference and must therefore run before handle()
    // returns.
    return newPictureResponse<RoomPictureResponse, RoomPicture>(
        m_request.requestId(), roomId, pictures->roomPictureLastModifiedUtcMillisByRoomId(roomId),
        m_request.roomPictureLastModifiedUtcMillis(), [&] { return pictures->findRoomPictureByRoomId(roomId); });
}

CALYTE_REQUEST_HANDLER(RoomPictureRequestHandler)

}  // namespace network_message_processor_impl
