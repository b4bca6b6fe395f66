/*
 * Checks that a newly built server has no attachment file storage, that the filler's start makes
 * one even with an empty configuration path, and that child lookup and the storage's own accessor
 * then return the same object.
 */
#include "AttachmentFileStorage.h"
#include "CalyteServer.h"
#include "EngineTestSupport.h"
#include "InitialDataFiller.h"

namespace {

class InitialDataFillerTest : public engine_test::EngineTest
{
};

TEST_F(InitialDataFillerTest, StartMakesTheServersAttachmentFileStorage)
{
    const CalyteServerConfig config(HostPort(), SslArgs(), false, directory() + "/attachments", 0, 0);
    CalyteServer server(config, engine(), nullptr);
    ASSERT_EQ(server.findChild<AttachmentFileStorage*>(), nullptr);

    InitialDataFiller::start(QString(), false, &server);
    auto* storage = server.findChild<AttachmentFileStorage*>();
    ASSERT_NE(storage, nullptr);
    EXPECT_EQ(storage->parent(), &server);
    EXPECT_EQ(AttachmentFileStorage::instance(&server), storage);
}

}  // namespace
