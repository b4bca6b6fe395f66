/*
 * Binds the shared message setter to an issue type and adds the matching response; the class has
 * no instance fields, since the base holds both message id and value.
 */
#pragma once

#include "IssueType.h"
#include "TextMessageSetterRequestOf.h"

namespace client_server_protocol {

class SetIssueTypeRequest : public TextMessageSetterRequestOf<SetIssueTypeRequest, IssueType>
{
public:
    static constexpr const char* valueName = "m_issueType";

    SetIssueTypeRequest() = default;
    SetIssueTypeRequest(int requestId, qint64 textMessageId, const IssueType& issueType)
        : TextMessageSetterRequestOf(requestId, textMessageId, issueType)
    {
    }

    IssueType issueType() const { return value(); }
};

// A distinct type with only the constructors inherited from its base.
class SetIssueTypeResponse : public SimpleResponseOf<SetIssueTypeResponse>
{
public:
    using SimpleResponseOf::SimpleResponseOf;
};

}  // namespace client_server_protocol
