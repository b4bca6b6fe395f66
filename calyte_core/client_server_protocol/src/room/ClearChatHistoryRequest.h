#pragma once

#include "MessageBody.h"
#include "TimeRange.h"

namespace client_server_protocol::message_body::wire {

// A TimeRange as Int64 start and Int64 end: the null range goes out as 0 and 0, and every pair
// reads as a range that is not null.
struct TimeRangeEnds
{
    static constexpr int width = 2;
    static void write(ArgList* args, const TimeRange& range)
    {
        args->appendInt64(range.fromUtcInMillis());
        args->appendInt64(range.toUtcInMillis());
    }
    static bool read(ArgReader* reader, TimeRange* range)
    {
        const qint64 from = reader->nextInt64();
        const qint64 to = reader->nextInt64();
        *range = TimeRange(from, to);
        return true;
    }
};

}  // namespace client_server_protocol::message_body::wire

namespace client_server_protocol {

// Clears a room's top-level messages by age or by creation time: the request names exactly one
// of the two, age -1 standing for no age and a null range for no range. Answered at once; the
// history is cleared shortly after.
class ClearChatHistoryRequest : public RequestOf<ClearChatHistoryRequest, RequestText::WithoutRequestId>
{
public:
    ClearChatHistoryRequest() = default;
    ClearChatHistoryRequest(int requestId, qint64 roomId, qint64 topLevelTextMessageAgeInMillis,
                            const TimeRange& topLevelTextMessageCreatedTimeRange)
        : RequestOf(requestId)
        , m_roomId(roomId)
        , m_topLevelTextMessageAgeInMillis(topLevelTextMessageAgeInMillis)
        , m_topLevelTextMessageCreatedTimeRange(topLevelTextMessageCreatedTimeRange)
    {
    }

    qint64 roomId() const { return m_roomId; }
    qint64 topLevelTextMessageAgeInMillis() const { return m_topLevelTextMessageAgeInMillis; }
    const TimeRange& topLevelTextMessageCreatedTimeRange() const { return m_topLevelTextMessageCreatedTimeRange; }

    // The creation times of the top-level messages to clear, in UTC milliseconds: the range
    // itself, or 0 to now minus the age. Null, after a critical log, when the request names
    // neither or both; null for a null request.
    TimeRange toLocalTimeTopLevelTextMessageCreatedTimeRange() const;

    static auto body()
    {
        return declareBody(CALYTE_ITEM(m_roomId), CALYTE_ITEM(m_topLevelTextMessageAgeInMillis).notPrinted(),
                           CALYTE_ITEM_AS(TimeRangeEnds, m_topLevelTextMessageCreatedTimeRange));
    }

    // A body names one of the two: the range is kept only with age -1.
    static ClearChatHistoryRequest fromArgs(const ArgList& args);

private:
    qint64 m_roomId = 0;
    qint64 m_topLevelTextMessageAgeInMillis = -1;
    TimeRange m_topLevelTextMessageCreatedTimeRange;
};

class ClearChatHistoryResponse : public SimpleResponseOf<ClearChatHistoryResponse>
{
public:
    using SimpleResponseOf::SimpleResponseOf;
};

}  // namespace client_server_protocol
