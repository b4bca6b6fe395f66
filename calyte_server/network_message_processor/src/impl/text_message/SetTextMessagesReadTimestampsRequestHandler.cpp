#include "CalyteServer.h"
#include "Engine.h"
#include "RequestHandlerOf.h"
#include "SetTextMessagesReadTimestampsRequest.h"
#include "TextMessageEngine.h"

#include <algorithm>
#include <QDateTime>
#include <QMap>

using namespace client_server_protocol;

namespace network_message_processor_impl {

// Stores when the requester read messages: now, or the times sent, each kept between
// earliestReadUtcMillis and now.
class SetTextMessagesReadTimestampsRequestHandler : public RequestHandlerOf<SetTextMessagesReadTimestampsRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    // 2022-07-23 21:00:00 UTC: no message was read before.
    static constexpr qint64 earliestReadUtcMillis = 1658610000000;

    Response* handle() override;
};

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

CALYTE_REQUEST_HANDLER(SetTextMessagesReadTimestampsRequestHandler)

}  // namespace network_message_processor_impl
