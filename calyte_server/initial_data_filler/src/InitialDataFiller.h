#pragma once

#include <QString>

class CalyteServer;

// First-start data of an empty database.
class InitialDataFiller
{
public:
    // Makes the server's attachment file storage. Stand-in until provisioning is built: fills
    // nothing.
    static void start(const QString& testDataFillerConfigFilePath, bool isCloudModeEnabled, CalyteServer* server);
};
