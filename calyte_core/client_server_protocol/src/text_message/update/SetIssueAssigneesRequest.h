/*
 * Pairs a message id with a set of user ids, and adds the matching simple response. It derives
 * straight from the general request base, so it keeps its own fields and declares its own body.
 */
#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

class SetIssueAssigneesRequest : public RequestOf<SetIssueAssigneesRequest>
{
public:
    SetIssueAssigneesRequest() = default;
    SetIssueAssigneesRequest(int requestId, qint64 textMessageId, const FlatSet<qint64>& issueAssigneesUserIds)
        : RequestOf(requestId)
        , m_textMessageId(textMessageId)
        , m_issueAssigneesUserIds(issueAssigneesUserIds)
    {
    }

    qint64 textMessageId() const { return m_textMessageId; }
    // One whole set, with no separate additions and removals; an empty set is not refused here.
    const FlatSet<qint64>& issueAssigneesUserIds() const { return m_issueAssigneesUserIds; }

    static auto body() { return declareBody(CALYTE_ITEM(m_textMessageId), CALYTE_ITEM(m_issueAssigneesUserIds)); }

private:
    qint64 m_textMessageId = 0;
    FlatSet<qint64> m_issueAssigneesUserIds;
};

class SetIssueAssigneesResponse : public SimpleResponseOf<SetIssueAssigneesResponse>
{
public:
    using SimpleResponseOf::SimpleResponseOf;
};

}  // namespace client_server_protocol
