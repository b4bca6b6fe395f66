#include "TextMessageSummaryChecksumsRequestHandler.h"

#include "CalyteServer.h"
#include "Engine.h"
#include "TextMessageEngine.h"
#include "TextMessageSummaryChecksumsResponse.h"
#include "UserToRoomRelationEngine.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

TextMessageSummaryChecksumsRequestHandler::TextMessageSummaryChecksumsRequestHandler(
    const TextMessageSummaryChecksumsRequest& request)
    : m_request(request)
{
}

Response* TextMessageSummaryChecksumsRequestHandler::handle()
{
    const Engine* engine = server()->engine();
    QMap<qint64, QByteArray> checksumByRoomId;
    for (qint64 roomId : engine->userToRoomRelationEngine()->roomIdsByUserId(userId()))
        checksumByRoomId.insert(roomId, engine->textMessageEngine()->textMessageSummaryChecksum(
                                            roomId, m_request.textMessagesPerPage()));
    return new TextMessageSummaryChecksumsResponse(m_request.requestId(), checksumByRoomId);
}

}  // namespace network_message_processor_impl
