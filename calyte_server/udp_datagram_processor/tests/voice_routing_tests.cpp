/*
 * Checks which sessions hear a voice frame, which stream identifier it carries, and in what order
 * connections are looked up for rooms. The first test drives the pool and dispatcher directly. The
 * others go through the relay fixture: room memberships, sessions and their audio summaries are
 * set first, then the clients ping until answered, one of them sends a frame, and the rest is read
 * back with pingAndCollect(). Reception needs agreement on a room from three sides: the sender
 * streams to it, the listener receives from it, and both users belong to it.
 */
#include "AudioFrameEvent.h"
#include "GlobalSsrc.h"
#include "OpusFrameEvent.h"
#include "RelayFixture.h"
#include "TransmitAudioFrameCommand.h"
#include "TransmitOpusFrameCommand.h"
#include "UdpConnection.h"
#include "UdpConnectionPool.h"
#include "UdpDatagramDispatcher.h"

#include <optional>

using namespace client_server_protocol;
using namespace udp_datagram_processor_impl;
using test_support::UdpTestClient;

namespace {

// Distinct from the user ids 1 to 3 used below, so a mix-up of user and room ids cannot match by
// accident.
constexpr qint64 A = 10;
constexpr qint64 B = 20;

TEST(UdpDatagramDispatcherTest, ConnectionsOfRoomsByRoomThenUserNewestSessionFirstEachOnce)
{
    UdpConnectionPool pool(nullptr);
    UdpDatagramDispatcher dispatcher(&pool, nullptr);
    // User 2 gets two sessions, created before those of users 1 and 3, so creation order differs
    // from the expected user order.
    UdpConnection* older = pool.createUdpConnection(2, "s2a", "h2a");
    UdpConnection* newer = pool.createUdpConnection(2, "s2b", "h2b");
    UdpConnection* one = pool.createUdpConnection(1, "s1", "h1");
    UdpConnection* three = pool.createUdpConnection(3, "s3", "h3");
    EXPECT_TRUE(dispatcher.udpConnectionsByRoomIds({A, B}).isEmpty());

    dispatcher.setUserToRoomRelations(RelayFixture::memberships({{3, A}, {2, A}, {1, B}, {2, B}}));
    // Room A gives user 2, newest session first, then user 3. Room B would give users 1 and 2, but
    // user 2 is already listed, so only user 1 is added.
    EXPECT_EQ(dispatcher.udpConnectionsByRoomIds({A, B}), (QList<UdpConnection*>{newer, older, three, one}));
    // Room 99 has no members and adds nothing, without disturbing the result for B.
    EXPECT_EQ(dispatcher.udpConnectionsByRoomIds({B, 99}), (QList<UdpConnection*>{one, newer, older}));

    ASSERT_TRUE(pool.deleteUdpConnectionByUserSessionId("s2b"));
    EXPECT_EQ(pool.findUdpConnectionByUserSessionIdHash("h2b"), nullptr);
    EXPECT_EQ(pool.udpConnectionsByUserId(2), QList<UdpConnection*>{older});
    // The memberships are not set again after the deletion, so the dispatcher must notice by
    // itself that the newer session is gone.
    EXPECT_EQ(dispatcher.udpConnectionsByRoomIds({A}), (QList<UdpConnection*>{older, three}));
}

using VoiceRoutingTest = RelayFixture;

// One client of a case. Several entries may share a userId, which gives that user several
// sessions.
struct RoutedSession
{
    qint64 userId;
    FlatSet<qint64> receiveAudioFrom;
    FlatSet<qint64> streamAudioTo;
    bool isVoiceEchoEnabled = false;
};

// Session 0 sends one frame: a legacy frame when opusRoomId is unset.
struct RoutingCase
{
    const char* name;
    // Unset means the processor is never told of any memberships, which differs from being told of
    // an empty list.
    std::optional<QList<QPair<qint64, qint64>>> memberships;
    QList<RoutedSession> sessions;
    // The value -1 addresses the intercom rooms, those the sender streams to; another value names
    // a single room.
    std::optional<qint64> opusRoomId;
    // Indexes into sessions, ascending because clients are read in that order. A frame delivered
    // twice would show as a repeated index and fail the comparison.
    QList<int> expectedReceivers;
};

// Runs each table row against a fresh fixture and compares who heard the frame, what arrived, how
// many identifiers were taken and what was logged.
TEST_F(VoiceRoutingTest, ReceiversOfAFrame)
{
    const QList<RoutingCase> cases = {
        {"member of A listening to B hears a sender streaming to A and B, once",
         QList<QPair<qint64, qint64>>{{1, A}, {1, B}, {2, A}, {2, B}},
         {{1, {}, {A, B}}, {2, {B}, {}}},
         std::nullopt,
         {1}},
        {"the same with an Opus frame to the intercom rooms",
         QList<QPair<qint64, qint64>>{{1, A}, {1, B}, {2, A}},
         {{1, {}, {A, B}}, {2, {B}, {}}},
         -1,
         {1}},
        {"listening without membership hears nothing",
         QList<QPair<qint64, qint64>>{{1, A}},
         {{1, {}, {A}}, {2, {A}, {}}},
         std::nullopt,
         {}},
        {"own session without echo: another session of the user hears it",
         QList<QPair<qint64, qint64>>{{1, A}},
         {{1, {A}, {A}}, {1, {A}, {}}},
         std::nullopt,
         {1}},
        {"own session with echo hears itself",
         QList<QPair<qint64, qint64>>{{1, A}},
         {{1, {A}, {A}, true}, {1, {A}, {}}},
         std::nullopt,
         {0, 1}},
        {"Opus frame to a named room of members",
         QList<QPair<qint64, qint64>>{{1, B}, {2, B}},
         {{1, {}, {B}}, {2, {B}, {}}},
         B,
         {1}},
        {"Opus frame to a named room of which the sender is no member",
         QList<QPair<qint64, qint64>>{{1, A}, {2, A}, {2, B}},
         {{1, {}, {A, B}}, {2, {A, B}, {}}},
         B,
         {}},
        {"Opus frame naming a room of the sender that he does not talk into",
         QList<QPair<qint64, qint64>>{{1, A}, {1, B}, {2, A}, {3, B}},
         {{1, {}, {A}}, {2, {A}, {}}, {3, {B}, {}}},
         B,
         {}},
        {"the same frame naming the room he talks into",
         QList<QPair<qint64, qint64>>{{1, A}, {1, B}, {2, A}, {3, B}},
         {{1, {}, {A}}, {2, {A}, {}}, {3, {B}, {}}},
         A,
         {1}},
        {"nobody listens",
         QList<QPair<qint64, qint64>>{{1, A}, {2, A}},
         {{1, {}, {A}}, {2, {B}, {}}},
         std::nullopt,
         {}},
        {"no membership set yet", std::nullopt, {{1, {}, {A}}, {2, {A}, {}}}, std::nullopt, {}},
    };
    for (const RoutingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture is rebuilt for each row, so sessions, memberships and log messages of one
        // case cannot leak into the next.
        TearDown();
        SetUp();
        if (c.memberships)
            m_processor->onUserToRoomRelationsChanged(memberships(*c.memberships));
        QList<UdpTestClient*> clients;
        for (const RoutedSession& session : c.sessions) {
            UdpTestClient* client = newSession(session.userId);
            setSummary(client, session.userId, session.receiveAudioFrom, session.streamAudioTo);
            m_processor->onUserSessionIsVoiceEchoEnabledChanged(client->userSessionId(), session.isVoiceEchoEnabled);
            clients.append(client);
        }
        // An answered ping shows that the client's link works, so silence later on is the result
        // of routing and not of a client that was not ready.
        for (UdpTestClient* client : clients)
            ASSERT_TRUE(client->pingUntilAnswered());
        // Read just before sending, because the check below looks at the increase and not at an
        // absolute value.
        const qint32 ssrcBefore = GlobalSsrc::current();

        const QByteArray voice("voice");
        if (c.opusRoomId)
            clients[0]->send(TransmitOpusFrameCommand(*c.opusRoomId, CalyteAudioFrame(voice, 7, 160)));
        else
            clients[0]->send(TransmitAudioFrameCommand(OldCalyteAudioFrame(voice, 7, 1000)));

        QList<int> receivers;
        for (int i = 0; i < clients.size(); ++i) {
            QList<UdpTestClient::Received> heard;
            ASSERT_TRUE(clients[i]->pingAndCollect(&heard));
            for (const UdpTestClient::Received& received : heard) {
                receivers.append(i);
                ASSERT_TRUE(received.message);
                EXPECT_EQ(received.userSessionId, clients[i]->userSessionId());
                // Serializing the parsed message again must give the received bytes, so parsing
                // has lost nothing.
                EXPECT_EQ(received.serializedMessage, received.message->toByteArray(false));
                if (c.opusRoomId) {
                    // The type must be asserted before the static_cast, which would be undefined
                    // behaviour on another message type. A failed assertion also ends the
                    // remaining cases.
                    ASSERT_EQ(received.message->type(), NetworkMessageType::OpusFrameEvent);
                    const auto& event = static_cast<const OpusFrameEvent&>(*received.message);
                    EXPECT_EQ(event.senderUserId(), c.sessions[0].userId);
                    EXPECT_EQ(event.audioFrame().encodedData(), voice);
                    EXPECT_EQ(event.audioFrame().rtpSequenceNumber(), 7);
                } else {
                    ASSERT_EQ(received.message->type(), NetworkMessageType::AudioFrameEvent);
                    const auto& event = static_cast<const AudioFrameEvent&>(*received.message);
                    EXPECT_EQ(event.senderUserId(), c.sessions[0].userId);
                    EXPECT_EQ(event.audioFrame().encodedData(), voice);
                    EXPECT_EQ(event.audioFrame().timestampUtcMillis(), 1000);
                }
            }
        }
        EXPECT_EQ(receivers, c.expectedReceivers);
        // Identifiers are taken only for frames that reach someone.
        EXPECT_EQ(GlobalSsrc::current(), ssrcBefore + (c.expectedReceivers.isEmpty() ? 0 : 1));
        // A frame that goes to nobody is dropped without a word.
        EXPECT_EQ(m_log.messages(QtWarningMsg), QStringList());
        EXPECT_EQ(m_log.messages(QtCriticalMsg), QStringList());
    }
}

// Returns the stream identifier of the one frame the client heard, or 0 when collecting fails or
// the count is not exactly one. Anything but an AudioFrameEvent is taken for an OpusFrameEvent, so
// callers must have only voice frames under way.
qint32 heardSsrc(UdpTestClient* client)
{
    QList<UdpTestClient::Received> heard;
    if (!client->pingAndCollect(&heard) || heard.size() != 1 || !heard[0].message)
        return 0;
    if (heard[0].message->type() == NetworkMessageType::AudioFrameEvent)
        return static_cast<const AudioFrameEvent&>(*heard[0].message).audioChannelId();
    return static_cast<const OpusFrameEvent&>(*heard[0].message).ssrc();
}

// An identifier belongs to a session and its target: the intercom rooms share one across both
// frame formats, a named room has its own, and a second session of the same user gets another.
TEST_F(VoiceRoutingTest, StreamIdentifiersPerSessionAndRoom)
{
    m_processor->onUserToRoomRelationsChanged(memberships({{1, A}, {1, B}, {2, A}, {2, B}}));
    UdpTestClient* speaker = newSession(1);
    UdpTestClient* otherSpeaker = newSession(1);
    UdpTestClient* listener = newSession(2);
    setSummary(speaker, 1, {}, {A, B});
    setSummary(otherSpeaker, 1, {}, {A});
    setSummary(listener, 2, {A, B}, {});
    for (UdpTestClient* client : {speaker, otherSpeaker, listener})
        ASSERT_TRUE(client->pingUntilAnswered());

    const OldCalyteAudioFrame legacy(QByteArray("l"), 1, 1);
    const CalyteAudioFrame opus(QByteArray("o"), 1, 1);
    speaker->send(TransmitAudioFrameCommand(legacy));
    const qint32 intercomSsrc = heardSsrc(listener);
    speaker->send(TransmitOpusFrameCommand(-1, opus));
    // The legacy frame and the Opus frame to -1 have the same target, so the listener must see one
    // continuous stream.
    EXPECT_EQ(heardSsrc(listener), intercomSsrc);
    speaker->send(TransmitOpusFrameCommand(B, opus));
    const qint32 roomSsrc = heardSsrc(listener);
    // A repeated frame to B must reuse the identifier instead of taking a new one.
    speaker->send(TransmitOpusFrameCommand(B, opus));
    EXPECT_EQ(heardSsrc(listener), roomSsrc);
    otherSpeaker->send(TransmitAudioFrameCommand(legacy));
    const qint32 otherSessionSsrc = heardSsrc(listener);

    // heardSsrc() reports failure as 0, so without these checks two failed reads would pass the
    // equality checks above.
    EXPECT_NE(intercomSsrc, 0);
    EXPECT_NE(roomSsrc, 0);
    EXPECT_NE(roomSsrc, intercomSsrc);
    EXPECT_NE(otherSessionSsrc, 0);
    EXPECT_NE(otherSessionSsrc, intercomSsrc);
    EXPECT_NE(otherSessionSsrc, roomSsrc);
}

TEST_F(VoiceRoutingTest, MemberWhoLeftStopsHearingWithTheNextFrame)
{
    m_processor->onUserToRoomRelationsChanged(memberships({{1, A}, {2, A}}));
    UdpTestClient* speaker = newSession(1);
    UdpTestClient* listener = newSession(2);
    setSummary(speaker, 1, {}, {A});
    setSummary(listener, 2, {A}, {});
    ASSERT_TRUE(speaker->pingUntilAnswered());
    ASSERT_TRUE(listener->pingUntilAnswered());
    const TransmitAudioFrameCommand frame(OldCalyteAudioFrame(QByteArray("v"), 1, 1));

    speaker->send(frame);
    QList<UdpTestClient::Received> heard;
    ASSERT_TRUE(listener->pingAndCollect(&heard));
    EXPECT_EQ(heard.size(), 1);

    // Replaces the whole membership list, now without user 2. The listener's summary still asks
    // for A, so the lost membership alone must stop the audio.
    m_processor->onUserToRoomRelationsChanged(memberships({{1, A}}));
    ASSERT_TRUE(speaker->pingUntilAnswered());
    speaker->send(frame);
    // Drops the first frame, which must not count in the final check.
    heard.clear();
    ASSERT_TRUE(listener->pingAndCollect(&heard));
    EXPECT_TRUE(heard.isEmpty());
}

}  // namespace
