/*
 * Answers a request for a room's newest messages in one pass: the text message engine selects them
 * by room, lower id bound and limit, their attachments are gathered, and finalize() sends both in
 * one response. Read access to the room is not checked here; the request's row in
 * TextMessageRows.h names ReadRoomContentPermissionWatcher for that.
 */
#include "CalyteServer.h"
#include "Engine.h"
#include "LatestTextMessagesInRoomRequest.h"
#include "LatestTextMessagesInRoomResponse.h"
#include "RequestHandlerOf.h"
#include "TextMessageAttachments.h"
#include "TextMessageEngine.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// The latest messages of a room after a given id, with their attachments. Answers within
// startAndDeleteLater().
class LatestTextMessagesInRoomRequestHandler : public RequestHandlerOf<LatestTextMessagesInRoomRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    void startAndDeleteLater() override;
};

void LatestTextMessagesInRoomRequestHandler::startAndDeleteLater()
{
    const TextMessageSet found = server()->engine()->textMessageEngine()->latestTextMessagesInRoom(
        m_request.roomId(), m_request.greaterThanTextMessageId(), m_request.maxTextMessagesLimit());
    // The attachments are looked up from found, so none are sent for a message that the limit left
    // out.
    finalize(new LatestTextMessagesInRoomResponse(m_request.requestId(), m_request.roomId(), found,
                                                  attachmentsOfTextMessages(server(), found)));
}

CALYTE_REQUEST_HANDLER(LatestTextMessagesInRoomRequestHandler)

}  // namespace network_message_processor_impl
