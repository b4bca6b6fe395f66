#pragma once

#include "UserIntercomSummaryItems.h"

namespace client_server_protocol {

// Per user who shares a room with the requester, his summary merged over his sessions. The
// summaries follow the request id to the end of the body; no error item and no error form.
class UserIntercomSummariesResponse : public ResponseOf<UserIntercomSummariesResponse, ErrorItem::Absent>
{
public:
    UserIntercomSummariesResponse() = default;
    UserIntercomSummariesResponse(int requestId, const QList<UserIntercomSummary>& userIntercomSummaries)
        : ResponseOf(requestId, ResponseError())
        , m_userIntercomSummaries(userIntercomSummaries)
    {
    }

    const QList<UserIntercomSummary>& userIntercomSummaries() const { return m_userIntercomSummaries; }

    static auto body()
    {
        return declareBody(CALYTE_ITEM_AS(UserIntercomSummaryItemsToEnd, m_userIntercomSummaries).shownAs(&summariesText));
    }

private:
    // {UserIntercomSummary[...], UserIntercomSummary[...]}
    static QString summariesText(const QList<UserIntercomSummary>& summaries)
    {
        QStringList texts;
        for (const UserIntercomSummary& summary : summaries)
            texts.append(summary.toString());
        return QLatin1Char('{') + texts.join(QLatin1String(", ")) + QLatin1Char('}');
    }

    QList<UserIntercomSummary> m_userIntercomSummaries;
};

}  // namespace client_server_protocol
