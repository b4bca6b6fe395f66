#include "CalyteServer.h"
#include "ClearChatHistoryRequest.h"
#include "Engine.h"
#include "RequestHandlerOf.h"
#include "RoomEngine.h"

#include <QTimer>

using namespace client_server_protocol;

namespace network_message_processor_impl {

// Answers at once and clears the room's top-level messages of the request's time range, with their
// comments, 100 ms later on the main thread (nothing when the server has gone by then).
class ClearChatHistoryRequestHandler : public RequestHandlerOf<ClearChatHistoryRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

namespace {

constexpr int ClearingDelayMillis = 100;

}  // namespace

Response* ClearChatHistoryRequestHandler::handle()
{
    // A request that names neither or both sources gives the null range, after a critical log.
    const TimeRange range = m_request.toLocalTimeTopLevelTextMessageCreatedTimeRange();
    const qint64 roomId = m_request.roomId();
    CalyteServer* calyteServer = server();
    // With the server as context: nothing is cleared once it has gone.
    QTimer::singleShot(ClearingDelayMillis, calyteServer, [calyteServer, roomId, range] {
        calyteServer->engine()->roomEngine()->clearChatHistory(roomId, range);
    });
    return new ClearChatHistoryResponse(m_request.requestId(), ResponseError());
}

CALYTE_REQUEST_HANDLER(ClearChatHistoryRequestHandler)

}  // namespace network_message_processor_impl
