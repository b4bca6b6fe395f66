#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// An administrator has the server replace its server id, which ends every user session. Prints
// no null flag.
class ResetServerIdRequest : public SimpleRequestOf<ResetServerIdRequest, RequestText::WithoutNullFlag>
{
public:
    using SimpleRequestOf::SimpleRequestOf;
};

class ResetServerIdResponse : public SimpleResponseOf<ResetServerIdResponse>
{
public:
    using SimpleResponseOf::SimpleResponseOf;
};

}  // namespace client_server_protocol
