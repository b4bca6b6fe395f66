/*
 * Checks that a watcher bound to one server property type relays changes of that type and stays
 * silent on others. Changes go in through the engine's setters and reach the tests through the
 * watcher's signal, once directly with old and new values and once through a queued connection
 * that needs event processing.
 */
#include "EngineTestSupport.h"
#include "ServerPropertyWatcher.h"
#include "SmtpServerOptions.h"
#include "TestUtil.h"
#include "GlobalPermissions.h"

#include <QList>
#include <gtest/gtest.h>

using engine_test::EngineTest;

namespace {

class ServerPropertyWatcherTest : public EngineTest
{
protected:
    void setSmtpHost(const QString& host)
    {
        engine()->serverPropertyEngine()->setSmtpServerOptions(
            SmtpServerOptions(host, 465, QStringLiteral("bot"), QStringLiteral("secret"),
                              QStringLiteral("bot@example.org"), QStringLiteral("Bot"), true, false));
    }
};

}  // namespace

TEST_F(ServerPropertyWatcherTest, PassesOnChangesOfItsTypeOnly)
{
    ServerPropertyWatcher watcher(ServerPropertyType::SmtpServerOptions, engine(), nullptr);
    QList<ServerProperty> seen;
    QList<ServerProperty> seenOld;
    QObject::connect(&watcher, &ServerPropertyWatcher::serverPropertyChanged,
                     [&](const ServerPropertyChangedEngineEvent& event) {
                         seen.append(event.serverProperty());
                         seenOld.append(event.oldServerProperty());
                     });

    engine()->serverPropertyEngine()->setBasicGlobalPermissions(GlobalPermissions::allDenied());
    engine()->serverPropertyEngine()->resetServerId();
    // The count of 2 shows that both other changes were recorded, so an empty list means they were
    // filtered out, not that nothing happened.
    ASSERT_EQ(recorder()->count(), 2);
    EXPECT_TRUE(seen.isEmpty());

    setSmtpHost(QStringLiteral("smtp.example.org"));
    setSmtpHost(QStringLiteral("mail.example.org"));
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen.at(0).type(), ServerPropertyType(ServerPropertyType::SmtpServerOptions));
    EXPECT_EQ(seen.at(1).toSmtpServerOptions().smtpServerHost(), QStringLiteral("mail.example.org"));
    // No options were set before the first call, so its old value is null; the second call's old
    // value is the first call's new one.
    EXPECT_TRUE(seenOld.at(0).isNull());
    EXPECT_EQ(seenOld.at(1), seen.at(0));
}

TEST_F(ServerPropertyWatcherTest, TheEventTravelsThroughAQueuedConnection)
{
    ServerPropertyWatcher watcher(ServerPropertyType::SmtpServerOptions, engine(), nullptr);
    QString host;
    // Declared after host, so it is destroyed first, and a call still queued for it is dropped
    // before host goes away.
    QObject context;
    QObject::connect(
        &watcher, &ServerPropertyWatcher::serverPropertyChanged, &context,
        [&](const ServerPropertyChangedEngineEvent& event) {
            host = event.serverProperty().toSmtpServerOptions().smtpServerHost();
        },
        Qt::QueuedConnection);

    setSmtpHost(QStringLiteral("smtp.example.org"));
    // The slot cannot have run yet: the queued call waits with its own copy of the event until
    // waitFor lets events be processed.
    EXPECT_TRUE(host.isEmpty());
    EXPECT_TRUE(test_support::waitFor([&] { return !host.isEmpty(); }));
    EXPECT_EQ(host, QStringLiteral("smtp.example.org"));
}
