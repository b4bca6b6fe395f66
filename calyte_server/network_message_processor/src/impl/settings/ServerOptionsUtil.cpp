#include "ServerOptionsUtil.h"

namespace network_message_processor_impl {

SmtpClientConfig ServerOptionsUtil::toSmtpClientConfig(const SmtpServerOptions& options)
{
    SmtpClientConfig config(options.smtpServerHost(), options.smtpServerPort(), options.userName(),
                            options.password());
    if (options.useSmtpsProtocol())
        config.setConnectionSecurity(SmtpClientConfig::Smtps);
    return config;
}

SmtpServerOptions ServerOptionsUtil::withPassword(const SmtpServerOptions& options, const QString& password)
{
    if (options.isNull())
        return options;
    return SmtpServerOptions(options.smtpServerHost(), options.smtpServerPort(), options.userName(), password,
                             options.senderEmail(), options.senderDisplayName(), options.useSmtpsProtocol(),
                             options.isUnencryptedSmtpConnectionAllowed());
}

DirectoryServerOptions ServerOptionsUtil::withAdminPassword(const DirectoryServerOptions& options,
                                                            const QString& adminPassword)
{
    if (options.isNull())
        return options;
    return DirectoryServerOptions(options.isDirectoryServerEnabled(), options.hostPort(), options.isSslEnabled(),
                                  options.adminDn(), adminPassword, options.baseDnForUserAuth(),
                                  options.attrNameForUserAuth(), options.isUserSyncEnabled(),
                                  options.userSyncIntervalInMillis(), options.fieldMapping());
}

}  // namespace network_message_processor_impl
