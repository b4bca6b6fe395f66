/*
 * Loads the configuration, records in m_isValid whether that worked, and seeds the random
 * generator before populators using this context draw from it.
 */
#include "TestDataFillerContext.h"

#include "Util.h"

namespace initial_data_filler_impl {

TestDataFillerContext::TestDataFillerContext(const QString& configPath, CalyteServer* server)
    : m_server(server)
    , m_config(TestDataFillerConfig::fromJsonConfigFile(configPath, &m_isValid))
{
    Util::seedRandomGenerator(m_config.randomSeed());
}

}  // namespace initial_data_filler_impl
