#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// An administrator asks for the stored SMTP options.
class SmtpServerOptionsRequest : public SimpleRequestOf<SmtpServerOptionsRequest>
{
public:
    using SimpleRequestOf::SimpleRequestOf;
};

}  // namespace client_server_protocol
