/*
 * Asks the attachment engine for one checksum per room of the requester, all with the page size
 * from the request. The request's row grants every logged-in user, so it is the room list taken
 * from userId() that confines the answer to the requester's own rooms.
 */
#include "AttachmentEngine.h"
#include "AttachmentSummaryChecksumsRequest.h"
#include "AttachmentSummaryChecksumsResponse.h"
#include "CalyteServer.h"
#include "Engine.h"
#include "RequestHandlerOf.h"
#include "UserToRoomRelationEngine.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// The attachment summary checksum of every room of the requester.
class AttachmentSummaryChecksumsRequestHandler : public RequestHandlerOf<AttachmentSummaryChecksumsRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

Response* AttachmentSummaryChecksumsRequestHandler::handle()
{
    Engine* engine = server()->engine();
    // Stays empty for a user without rooms, which is answered as a normal response.
    QMap<qint64, QByteArray> roomIdToChecksumMap;
    for (qint64 roomId : engine->userToRoomRelationEngine()->roomIdsByUserId(userId()))
        roomIdToChecksumMap.insert(
            roomId, engine->attachmentEngine()->attachmentsSummaryChecksum(roomId, m_request.attachmentsPerPage()));
    return new AttachmentSummaryChecksumsResponse(m_request.requestId(), roomIdToChecksumMap);
}

CALYTE_REQUEST_HANDLER(AttachmentSummaryChecksumsRequestHandler)

}  // namespace network_message_processor_impl
