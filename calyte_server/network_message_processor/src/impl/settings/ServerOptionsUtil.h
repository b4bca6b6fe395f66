#pragma once

#include "DirectoryServerOptions.h"
#include "SmtpClientConfig.h"
#include "SmtpServerOptions.h"

namespace network_message_processor_impl {

// The secrets of the stored options and what reaches the SMTP client of them.
class ServerOptionsUtil
{
public:
    // Host, port and account of the options; SMTPS when they ask for it, else STARTTLS that
    // must succeed. The switch for unencrypted sessions is not passed on: with it the client
    // would skip STARTTLS and send the password in clear also to servers that offer TLS.
    static SmtpClientConfig toSmtpClientConfig(const SmtpServerOptions& options);

    // The same options with another secret (blank for a client); a null record stays null.
    static SmtpServerOptions withPassword(const SmtpServerOptions& options, const QString& password);
    static DirectoryServerOptions withAdminPassword(const DirectoryServerOptions& options,
                                                    const QString& adminPassword);
};

}  // namespace network_message_processor_impl
