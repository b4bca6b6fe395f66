/*
 * Specialises the shared message setter for an issue status: message id and value are handed to
 * the base, which stores them, and the getter only renames value().
 */
#pragma once

#include "IssueStatus.h"
#include "TextMessageSetterRequestOf.h"

namespace client_server_protocol {

class SetIssueStatusRequest : public TextMessageSetterRequestOf<SetIssueStatusRequest, IssueStatus>
{
public:
    // Public and static, so the base can reach it through its first template argument.
    static constexpr const char* valueName = "m_issueStatus";

    SetIssueStatusRequest() = default;
    SetIssueStatusRequest(int requestId, qint64 textMessageId, const IssueStatus& issueStatus)
        : TextMessageSetterRequestOf(requestId, textMessageId, issueStatus)
    {
    }

    IssueStatus issueStatus() const { return value(); }
};

class SetIssueStatusResponse : public SimpleResponseOf<SetIssueStatusResponse>
{
public:
    using SimpleResponseOf::SimpleResponseOf;
};

}  // namespace client_server_protocol
