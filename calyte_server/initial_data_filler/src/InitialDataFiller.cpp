/*
 * Decides what a starting server does with its database. Any stored user means nothing is filled
 * and only the default-password check runs; otherwise a configuration path selects the test data,
 * and an empty path the production content.
 */
#include "InitialDataFiller.h"

#include "AttachmentFileStorage.h"
#include "CalyteServer.h"
#include "DefaultPasswordCheck.h"
#include "Engine.h"
#include "InitialProductionDataFiller.h"
#include "InitialTestDataFiller.h"
#include "TestDataFillerContext.h"

using namespace initial_data_filler_impl;

void InitialDataFiller::start(const QString& testDataFillerConfigFilePath, bool isCloudModeEnabled,
                              CalyteServer* server)
{
    AttachmentFileStorage::instance(server);
    if (!server->engine()->userEngine()->allUsers().isEmpty()) {
        DefaultPasswordCheck::start(server);
        return;
    }
    if (!testDataFillerConfigFilePath.isEmpty()) {
        auto* context = new TestDataFillerContext(testDataFillerConfigFilePath, server);
        if (!context->isValid()) {
            delete context;
            return;
        }
        (new InitialTestDataFiller(context))->startAndDeleteLaterWhenDone();
        return;
    }
    // fill() runs to its end here, so the check started next can find the accounts just created.
    InitialProductionDataFiller(server->engine(), isCloudModeEnabled).fill();
    DefaultPasswordCheck::start(server);
}
