#pragma once

#include "SmtpClientConfig.h"
#include "SmtpServerOptions.h"

namespace network_message_processor_impl {

// What reaches the SMTP client of the stored options.
class ServerOptionsUtil
{
public:
    // Host, port and account of the options; SMTPS when they ask for it, else STARTTLS that
    // must succeed. The switch for unencrypted sessions is not passed on: with it the client
    // would skip STARTTLS and send the password in clear also to servers that offer TLS.
    static SmtpClientConfig toSmtpClientConfig(const SmtpServerOptions& options);
};

}  // namespace network_message_processor_impl
