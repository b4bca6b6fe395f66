/*
 * Checks how TextMessagePushQueue holds a text message push for 5000 ms, then sends it, or drops
 * it if the recipient reads the message first. Messages and read times go through the real text
 * message engine, and the queue reacts to them without a call from the test. Pushes leave through
 * PushNotificationClient and are counted at the local peers. A test jumps over the delay by moving
 * m_now, but the ticks that notice it need the event loop.
 */
#include "Engine.h"
#include "PushNotificationClient.h"
#include "PushPayload.h"
#include "PushTestSupport.h"
#include "PushTokenManager.h"
#include "TextMessagePushQueue.h"
#include "TestUtil.h"

#include <QSet>
#include <gtest/gtest.h>

using push_notification_sender_impl::PushNotificationClient;
using push_notification_sender_impl::PushTokenManager;
using push_notification_sender_impl::TextMessagePushQueue;
using push_notification_sender_impl::TextMessagePushQueueTiming;
using push_test_support::PushPeerTest;

namespace {

constexpr qint64 kAuthor = 1;
// Pushes carry the recipient as text, so "2" in the expected pairs is this user and "3" is kOther.
constexpr qint64 kReader = 2;
constexpr qint64 kOther = 3;
constexpr qint64 kRoom = 10;

// The queue on the test's engine, with its clock in the test's hand: moving the clock past the
// delay fires it at the next tick.
class TextMessagePushQueueTest : public PushPeerTest
{
protected:
    void SetUp() override
    {
        PushPeerTest::SetUp();
        storeUsers({kAuthor, kReader, kOther});
        storeRooms({kRoom});
        for (const qint64 userId : {kAuthor, kReader, kOther})
            storeRelation(userId, kRoom);
        // Each object takes a plain pointer to the one before it: the client to the token manager,
        // the queue to the client. TearDown() therefore releases them in the opposite order.
        m_manager = startTokenManager();
        m_router = std::make_unique<PushNotificationClient>(m_manager.get(), nullptr);
        TextMessagePushQueueTiming timing;
        timing.tickMillis = 50;
        timing.currentUtcMillis = [this]() { return m_now; };
        m_queue = std::make_unique<TextMessagePushQueue>(engine(), m_router.get(), nullptr, timing);
    }

    void TearDown() override
    {
        m_queue.reset();
        m_router.reset();
        m_manager.reset();
        PushPeerTest::TearDown();
    }

    qint64 createMessage()
    {
        return engine()->textMessageEngine()->createTextMessage(kAuthor, kRoom, 0, TextMessageType::Regular,
                                                                TextMarkupType::TextPlain, "hello",
                                                                TextMessageProperties());
    }

    void insert(qint64 textMessageId, qint64 recipient, const ClientType& clientType)
    {
        // The device tokens depend only on the client type, while the recipient is chosen per
        // call. Pushes to two users on iOS are thus told apart by their payload.
        const PushDeliveryContext base = context(clientType);
        m_queue->insert(TextMessagePushPayload(kServerId, recipient, "Ann", "hello", kRoom, textMessageId),
                        PushDeliveryContext(kServerId, recipient, clientType, base.clientDeviceToken(),
                                            base.voIpDeviceToken(), true, kKey));
    }

    void markRead(qint64 readerUserId, qint64 textMessageId)
    {
        engine()->textMessageEngine()->setTextMessageReadTimestamps(readerUserId, {{textMessageId, m_now + 7}});
    }

    // Recipient and message of every push at the peers.
    QSet<QPair<QString, QString>> pushed() const
    {
        // A set, because the pushes may arrive in any order. Equal pairs merge into one, so the
        // tests check the number of pushes separately.
        QSet<QPair<QString, QString>> result;
        for (const auto& request : pushRequests()) {
            const QJsonObject json = pushData(request);
            result.insert({json.value("recipientUserId").toString(), json.value("textMessageId").toString()});
        }
        return result;
    }

    qint64 m_now = QDateTime::currentMSecsSinceEpoch();
    std::unique_ptr<PushTokenManager> m_manager;
    std::unique_ptr<PushNotificationClient> m_router;
    std::unique_ptr<TextMessagePushQueue> m_queue;
};

}  // namespace

TEST_F(TextMessagePushQueueTest, APushGoesOutOnlyOnceItsDelayHasFired)
{
    const qint64 textMessageId = createMessage();
    insert(textMessageId, kReader, ClientType::iOS);
    // One millisecond short of the delay. Neither the direct call below nor the roughly four ticks
    // in the 200 ms wait may send the push.
    m_now += 4999;
    m_queue->sendPendingNotifications();
    test_support::processEventsFor(200);
    EXPECT_EQ(m_queue->pendingCount(), 1);
    EXPECT_EQ(pushCount(), 0);

    // Now exactly 5000 ms have passed since the insert, and that already counts as due.
    m_now += 1;
    ASSERT_TRUE(waitForPushCount(1));
    EXPECT_EQ(m_queue->pendingCount(), 0);
    EXPECT_EQ(pushed(), (QSet<QPair<QString, QString>>{{"2", QString::number(textMessageId)}}));
}

TEST_F(TextMessagePushQueueTest, AReadTimeOfTheRecipientDropsItsPushesOfThatMessageOnAllDevices)
{
    const qint64 message = createMessage();
    const qint64 otherMessage = createMessage();
    insert(message, kReader, ClientType::iOS);
    insert(message, kReader, ClientType::Android);
    insert(message, kOther, ClientType::iOS);
    insert(otherMessage, kReader, ClientType::iOS);

    // The author's read time is no recipient's.
    markRead(kAuthor, message);
    EXPECT_EQ(m_queue->pendingCount(), 4);
    // Removes the reader's iOS and Android entries of this message. Of the four entries two stay:
    // the other user's for the same message and the reader's for the other message.
    markRead(kReader, message);
    EXPECT_EQ(m_queue->pendingCount(), 2);

    m_now += 5000;
    ASSERT_TRUE(waitForPushCount(2));
    EXPECT_EQ(pushed(), (QSet<QPair<QString, QString>>{{"3", QString::number(message)},
                                                       {"2", QString::number(otherMessage)}}));
}

TEST_F(TextMessagePushQueueTest, ADeletedMessagesPushStillGoes)
{
    const qint64 textMessageId = createMessage();
    insert(textMessageId, kReader, ClientType::Android);
    // A read time drops an entry, a deletion does not. The payload got the sender, text and ids at
    // the insert, so it can be sent without the stored message.
    engine()->textMessageEngine()->deleteTextMessageByTextMessageId(textMessageId);
    EXPECT_EQ(m_queue->pendingCount(), 1);
    m_now += 5000;
    ASSERT_TRUE(waitForPushCount(1));
    EXPECT_EQ(pushed(), (QSet<QPair<QString, QString>>{{"2", QString::number(textMessageId)}}));
}

TEST_F(TextMessagePushQueueTest, AndroidSwitchedOffDuringTheDelayDropsTheQueuedPush)
{
    const qint64 textMessageId = createMessage();
    insert(textMessageId, kReader, ClientType::Android);
    insert(textMessageId, kOther, ClientType::iOS);
    setOptions(false, true);
    // A change of options clears the tokens, so new ones must be there before the delay ends;
    // otherwise the iOS push would have no token to go out with.
    ASSERT_TRUE(waitForTokens(*m_manager));
    m_now += 5000;
    // Both entries leave the queue, though only one is sent. An empty queue alone does not prove a
    // push, so the requests are counted as well.
    ASSERT_TRUE(test_support::waitFor([&]() { return m_queue->pendingCount() == 0; }));
    ASSERT_TRUE(waitForPushCount(1));
    EXPECT_EQ(pushed(), (QSet<QPair<QString, QString>>{{"3", QString::number(textMessageId)}}));
    // This is the path of an APNs request, which confirms that the one push went to the iOS
    // device.
    EXPECT_TRUE(pushRequests().first().path.startsWith("/3/device/"));
}
