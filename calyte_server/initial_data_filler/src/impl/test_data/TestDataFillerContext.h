#pragma once

#include "TestDataFillerConfig.h"

#include <QObject>

class CalyteServer;

namespace initial_data_filler_impl {

// What the test-data filler and all its populators share: the server (through which they reach
// the engine and the attachment file storage) and the configuration, loaded at construction.
class TestDataFillerContext : public QObject
{
    Q_OBJECT

public:
    // Loads the configuration; a file that cannot be loaded ends the process (see
    // TestDataFillerConfig) and leaves isValid() false. Seeds the fill's random generator.
    TestDataFillerContext(const QString& configPath, CalyteServer* server);

    bool isValid() const { return m_isValid; }
    CalyteServer* server() const { return m_server; }
    const TestDataFillerConfig& config() const { return m_config; }

private:
    CalyteServer* m_server;
    // Before the configuration, whose loading sets it.
    bool m_isValid = false;
    TestDataFillerConfig m_config;
};

}  // namespace initial_data_filler_impl
