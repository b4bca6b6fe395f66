#include "ClearChatHistoryRequestHandler.h"

#include "CalyteServer.h"
#include "Engine.h"
#include "RoomEngine.h"

#include <QTimer>

using namespace client_server_protocol;

namespace network_message_processor_impl {

namespace {

constexpr int ClearingDelayMillis = 100;

}  // namespace

ClearChatHistoryRequestHandler::ClearChatHistoryRequestHandler(const ClearChatHistoryRequest& request)
    : m_request(request)
{
}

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

}  // namespace network_message_processor_impl
