/*
 * Turns the stored SMTP options into the configuration that the test-mail handler gives its
 * client.
 */
#include "ServerOptionsUtil.h"

namespace network_message_processor_impl {

SmtpClientConfig ServerOptionsUtil::toSmtpClientConfig(const SmtpServerOptions& options)
{
    SmtpClientConfig config(options.smtpServerHost(), options.smtpServerPort(), options.userName(),
                            options.password());
    // Without this switch the config keeps the connection security its constructor gave it.
    if (options.useSmtpsProtocol())
        config.setConnectionSecurity(SmtpClientConfig::Smtps);
    return config;
}

}  // namespace network_message_processor_impl
