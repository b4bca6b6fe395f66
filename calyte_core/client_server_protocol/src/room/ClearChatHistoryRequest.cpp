/*
 * Turns a history clearing request into one range of creation times and reads such requests from
 * their wire form. Reading settles which of age and range counts, and the conversion then rejects
 * a request that names neither or both.
 */
#include "ClearChatHistoryRequest.h"

#include "LogRateLimiter.h"

#include <QDateTime>
#include <QDebug>
#include <QtNumeric>

#include <limits>

namespace client_server_protocol {

namespace {

// Must match the header's default of -1 for the age member.
constexpr qint64 kNoAge = -1;

}  // namespace

TimeRange ClearChatHistoryRequest::toLocalTimeTopLevelTextMessageCreatedTimeRange() const
{
    if (isNull())
        return TimeRange();
    const bool hasAge = m_topLevelTextMessageAgeInMillis != kNoAge;
    const bool hasRange = !m_topLevelTextMessageCreatedTimeRange.isNull();
    if (!hasAge && !hasRange) {
        static LogRateLimiter limiter(QStringLiteral("History clearings without a time"));
        if (limiter.allow())
            qCritical() << "No source of truth";
        return TimeRange();
    }
    if (!hasRange) {
        // A large negative age from a peer must not overflow: the end saturates.
        qint64 to = 0;
        if (qSubOverflow(QDateTime::currentMSecsSinceEpoch(), m_topLevelTextMessageAgeInMillis, &to))
            to = std::numeric_limits<qint64>::max();
        // With now at 1,000,000 and an age of 60,000 the range is 0 to 940,000, so messages older
        // than the age fall into it.
        return TimeRange(0, to);
    }
    if (!hasAge)
        return m_topLevelTextMessageCreatedTimeRange;
    static LogRateLimiter limiter(QStringLiteral("History clearings with two times"));
    if (limiter.allow())
        qCritical() << "Two different sources of truth";
    return TimeRange();
}

ClearChatHistoryRequest ClearChatHistoryRequest::fromArgs(const ArgList& args)
{
    ClearChatHistoryRequest message = RequestOf::fromArgs(args);
    // A null range travels as 0 and 0 and reads back as not null. Without this reset, a request by
    // age would seem to name both and convert to a null range.
    if (message.m_topLevelTextMessageAgeInMillis != kNoAge)
        message.m_topLevelTextMessageCreatedTimeRange = TimeRange();
    return message;
}

}  // namespace client_server_protocol
