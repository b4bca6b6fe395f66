#pragma once

#include "DirectoryServerOptions.h"
#include "SmtpServerOptions.h"

#include <QString>

// The stored server options with another secret: the stored one kept on a replace that sent it
// blank, or blank before the options go to a client. A null record stays null.
class ServerOptionsSecrets
{
public:
    static SmtpServerOptions withPassword(const SmtpServerOptions& options, const QString& password);
    static DirectoryServerOptions withAdminPassword(const DirectoryServerOptions& options, const QString& adminPassword);
};
