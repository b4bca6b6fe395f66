#include "CalyteServer.h"
#include "Engine.h"
#include "EngineEventRouter.h"
#include "RoomDao.h"
#include "SessionServerFixture.h"
#include "Storage.h"

#include <QObject>
#include <QPair>
#include <memory>

using Slot = EngineEventRouter::Slot;

class EngineEventRouterTest : public SessionServerFixture
{
};

// The order is the router's list, not the order the sinks came in; every sink of one event gets
// the one audience worked out for it; an event a sink causes runs through every slot, nested,
// before the later slots hear the first one; a sink whose receiver is gone hears nothing.
TEST_F(EngineEventRouterTest, SinksHearEachEventInTheSlotOrderWithOneAudience)
{
    RoomProperties autoJoin;
    autoJoin.setAutoAddNewUsersToThisRoom(true);
    storage()->roomDao()->insertOrReplaceRoom(Room(20, RoomType::Public, QStringLiteral("all"), autoJoin, 1, 2));
    startServer();

    const QList<QPair<Slot, QString>> slotNames = {
        {Slot::SessionsOfChangedUser, "sessions"}, {Slot::NativeClients, "native"},
        {Slot::PushHandOver, "push"},              {Slot::AutomaticMemberships, "memberships"},
        {Slot::RoomDisplayNames, "names"},         {Slot::WebSocketStreams, "streams"},
    };
    QStringList heard;
    QList<const EngineEventAudience*> audiences;
    QObject receiver;
    auto gone = std::make_unique<QObject>();
    EngineEventRouter* router = m_server->engineEventRouter();
    for (auto it = slotNames.crbegin(); it != slotNames.crend(); ++it) {
        const QString name = it->second;
        router->addSink(it->first, &receiver, [&, name](const EngineEvent& event, const EngineEventAudience& audience) {
            heard << event.type().name() + QLatin1Char(' ') + name;
            audiences << &audience;
        });
        router->addSink(it->first, gone.get(), [&](const EngineEvent&, const EngineEventAudience&) { heard << "gone"; });
    }
    gone.reset();

    engine()->userEngine()->createUser(User(50, QStringLiteral("newcomer"), QStringLiteral("hash"), UserStatus::Active,
                                            false, UserProperties(), 1, 1));

    QStringList expected;
    const auto through = [&](const QString& type, int from, int to) {
        for (int i = from; i < to; ++i)
            expected << type + QLatin1Char(' ') + slotNames[i].second;
    };
    // The server's own sink of the memberships slot, added first, adds the user to room 20.
    through("UserCreatedEngineEvent", 0, 3);
    through("UserToRoomRelationCreatedEngineEvent", 0, 6);
    through("UserCreatedEngineEvent", 3, 6);
    ASSERT_EQ(heard, expected);
    for (int i : {1, 2, 9, 10, 11})
        EXPECT_EQ(audiences[i], audiences[0]) << i;
    for (int i = 4; i < 9; ++i)
        EXPECT_EQ(audiences[i], audiences[3]) << i;
    EXPECT_NE(audiences[3], audiences[0]);
}
