/*
 * Copies an SMTP or directory options record with its one secret exchanged, by passing every other
 * field through the constructor again. The input record is not changed, and nothing is kept
 * between calls.
 */
#include "ServerOptionsSecrets.h"

SmtpServerOptions ServerOptionsSecrets::withPassword(const SmtpServerOptions& options, const QString& password)
{
    // A null record goes back as it is: nothing is built from its fields, and the given password
    // is dropped.
    if (options.isNull())
        return options;
    return SmtpServerOptions(options.smtpServerHost(), options.smtpServerPort(), options.userName(), password,
                             options.senderEmail(), options.senderDisplayName(), options.useSmtpsProtocol(),
                             options.isUnencryptedSmtpConnectionAllowed());
}

DirectoryServerOptions ServerOptionsSecrets::withAdminPassword(const DirectoryServerOptions& options,
                                                               const QString& adminPassword)
{
    if (options.isNull())
        return options;
    // The arguments are matched by position, so a field added to the record has to be passed here
    // too, or the copy does not carry it.
    return DirectoryServerOptions(options.isDirectoryServerEnabled(), options.hostPort(), options.isSslEnabled(),
                                  options.adminDn(), adminPassword, options.baseDnForUserAuth(),
                                  options.attrNameForUserAuth(), options.isUserSyncEnabled(),
                                  options.userSyncIntervalInMillis(), options.fieldMapping());
}
