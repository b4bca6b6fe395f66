#pragma once

#include <QString>

class CalyteServer;

// The first-start data of a database without any user: the production content, or the
// generated test data when a test-data configuration file is given.
class InitialDataFiller
{
public:
    // Makes sure the server's attachment file storage exists; then, only when no user at all is
    // stored, fills the production content at once, or starts the test-data fill, which runs on
    // in the event loop. A test-data configuration that cannot be loaded ends the process with
    // status 1. Then, on the global thread pool, finds the first-start accounts still on their
    // built-in default passwords and names them in a warning line.
    static void start(const QString& testDataFillerConfigFilePath, bool isCloudModeEnabled, CalyteServer* server);
};
