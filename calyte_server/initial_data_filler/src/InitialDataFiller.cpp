#include "InitialDataFiller.h"

#include "AttachmentFileStorage.h"

void InitialDataFiller::start(const QString& testDataFillerConfigFilePath, bool isCloudModeEnabled,
                              CalyteServer* server)
{
    Q_UNUSED(testDataFillerConfigFilePath)
    Q_UNUSED(isCloudModeEnabled)
    // The storage and its clean-up of deleted attachments' files exist from the start.
    AttachmentFileStorage::instance(server);
}
