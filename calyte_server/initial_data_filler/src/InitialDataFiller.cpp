#include "InitialDataFiller.h"

void InitialDataFiller::start(const QString& testDataFillerConfigFilePath, bool isCloudModeEnabled,
                              CalyteServer* server)
{
    Q_UNUSED(testDataFillerConfigFilePath)
    Q_UNUSED(isCloudModeEnabled)
    Q_UNUSED(server)
}
