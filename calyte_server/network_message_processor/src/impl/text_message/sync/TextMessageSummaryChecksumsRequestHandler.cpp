/*
 * Gives the requester one message checksum per room, so that a client can compare rooms without
 * fetching their messages. The rooms come from the user-to-room relations and the checksums from
 * the text message engine, both read in handle().
 */
#include "CalyteServer.h"
#include "Engine.h"
#include "RequestHandlerOf.h"
#include "TextMessageEngine.h"
#include "TextMessageSummaryChecksumsRequest.h"
#include "TextMessageSummaryChecksumsResponse.h"
#include "UserToRoomRelationEngine.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// One checksum over the message pages of each room of the requester.
class TextMessageSummaryChecksumsRequestHandler : public RequestHandlerOf<TextMessageSummaryChecksumsRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

Response* TextMessageSummaryChecksumsRequestHandler::handle()
{
    const Engine* engine = server()->engine();
    QMap<qint64, QByteArray> checksumByRoomId;
    // The request names no rooms, only the page size. A user without rooms gets an empty map, not
    // an error.
    for (qint64 roomId : engine->userToRoomRelationEngine()->roomIdsByUserId(userId()))
        checksumByRoomId.insert(roomId, engine->textMessageEngine()->textMessageSummaryChecksum(
                                            roomId, m_request.textMessagesPerPage()));
    return new TextMessageSummaryChecksumsResponse(m_request.requestId(), checksumByRoomId);
}

CALYTE_REQUEST_HANDLER(TextMessageSummaryChecksumsRequestHandler)

}  // namespace network_message_processor_impl
