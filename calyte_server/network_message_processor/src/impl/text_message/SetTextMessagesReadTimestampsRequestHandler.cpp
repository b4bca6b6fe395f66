#include "SetTextMessagesReadTimestampsRequestHandler.h"

#include "CalyteServer.h"
#include "Engine.h"
#include "TextMessageEngine.h"

#include <QDateTime>
#include <QMap>
#include <algorithm>

using namespace client_server_protocol;

namespace network_message_processor_impl {

SetTextMessagesReadTimestampsRequestHandler::SetTextMessagesReadTimestampsRequestHandler(
    const SetTextMessagesReadTimestampsRequest& request)
    : m_request(request)
{
}

Response* SetTextMessagesReadTimestampsRequestHandler::handle()
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const QList<qint64>& textMessageIds = m_request.textMessageIds();
    const QList<qint64>& readTimestamps = m_request.readTimestamps();
    // The wire form refuses other lengths; a request built in the server may still have one.
    if (!readTimestamps.isEmpty() && readTimestamps.size() != textMessageIds.size())
        return new SetTextMessagesReadTimestampsResponse(m_request.requestId(), ResponseError());
    QMap<qint64, qint64> readUtcMillisByTextMessageId;
    for (qsizetype i = 0; i < textMessageIds.size(); ++i) {
        const qint64 readUtcMillis =
            readTimestamps.isEmpty() ? now : std::max(std::min(readTimestamps.at(i), now), earliestReadUtcMillis);
        readUtcMillisByTextMessageId.insert(textMessageIds.at(i), readUtcMillis);
    }
    server()->engine()->textMessageEngine()->setTextMessageReadTimestamps(userId(), readUtcMillisByTextMessageId);
    return new SetTextMessagesReadTimestampsResponse(m_request.requestId(), ResponseError());
}

}  // namespace network_message_processor_impl
