#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// An administrator asks for the stored directory options.
class DirectoryServerOptionsRequest : public SimpleRequestOf<DirectoryServerOptionsRequest>
{
public:
    using SimpleRequestOf::SimpleRequestOf;
};

}  // namespace client_server_protocol
