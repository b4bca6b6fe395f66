#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// The requesting user has read these messages, at these times (UTC ms, one per id in the same
// order) or, without times, at the moment of handling. Ids keep their order and repeats.
class SetTextMessagesReadTimestampsRequest : public RequestOf<SetTextMessagesReadTimestampsRequest>
{
public:
    SetTextMessagesReadTimestampsRequest() = default;
    SetTextMessagesReadTimestampsRequest(int requestId, const QList<qint64>& textMessageIds,
                                         const QList<qint64>& readTimestamps)
        : RequestOf(requestId)
        , m_textMessageIds(textMessageIds)
        , m_readTimestamps(readTimestamps)
    {
    }

    const QList<qint64>& textMessageIds() const { return m_textMessageIds; }
    // Empty: no times.
    const QList<qint64>& readTimestamps() const { return m_readTimestamps; }

    static auto body()
    {
        return declareBody(CALYTE_ITEM(m_textMessageIds).shownBySize(),
                           CALYTE_ITEM(m_readTimestamps).shownBySize().whenListHasAtLeast(3));
    }

    // Also refuses times that are not one per id.
    static SetTextMessagesReadTimestampsRequest fromArgs(const ArgList& args)
    {
        SetTextMessagesReadTimestampsRequest request = RequestOf::fromArgs(args);
        if (!request.m_readTimestamps.isEmpty() && request.m_readTimestamps.size() != request.m_textMessageIds.size()) {
            static LogRateLimiter limiter(QStringLiteral("Read times not one per message"));
            if (limiter.allow())
                qCritical() << "Wrong readTimestamps size";
            return SetTextMessagesReadTimestampsRequest();
        }
        return request;
    }

private:
    QList<qint64> m_textMessageIds;
    QList<qint64> m_readTimestamps;
};

class SetTextMessagesReadTimestampsResponse : public SimpleResponseOf<SetTextMessagesReadTimestampsResponse>
{
public:
    using SimpleResponseOf::SimpleResponseOf;
};

}  // namespace client_server_protocol
