#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// Asks for the intercom summaries of the users who share a room with the requester.
class UserIntercomSummariesRequest : public RequestOf<UserIntercomSummariesRequest>
{
public:
    UserIntercomSummariesRequest() = default;
    explicit UserIntercomSummariesRequest(int requestId)
        : RequestOf(requestId)
    {
    }
};

}  // namespace client_server_protocol
