#include "AttachmentSummaryChecksumsRequestHandler.h"

#include "AttachmentEngine.h"
#include "AttachmentSummaryChecksumsResponse.h"
#include "CalyteServer.h"
#include "Engine.h"
#include "UserToRoomRelationEngine.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

AttachmentSummaryChecksumsRequestHandler::AttachmentSummaryChecksumsRequestHandler(
    const AttachmentSummaryChecksumsRequest& request)
    : m_request(request)
{
}

Response* AttachmentSummaryChecksumsRequestHandler::handle()
{
    Engine* engine = server()->engine();
    QMap<qint64, QByteArray> roomIdToChecksumMap;
    for (qint64 roomId : engine->userToRoomRelationEngine()->roomIdsByUserId(userId()))
        roomIdToChecksumMap.insert(
            roomId, engine->attachmentEngine()->attachmentsSummaryChecksum(roomId, m_request.attachmentsPerPage()));
    return new AttachmentSummaryChecksumsResponse(m_request.requestId(), roomIdToChecksumMap);
}

}  // namespace network_message_processor_impl
