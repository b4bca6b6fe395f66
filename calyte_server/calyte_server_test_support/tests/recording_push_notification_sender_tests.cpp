/*
 * Checks the recording sender through the same factory call that other code uses: with the scope
 * in place, the sender made must be the recording one and belong to the given parent. It then
 * hands over one push more than the list holds and checks which entries remain, in which order and
 * with which fields.
 */
#include "PushNotificationSender.h"
#include "RecordingPushNotificationSender.h"
#include "TextMessage.h"

#include <gtest/gtest.h>
#include <memory>

using test_support::RecordingPushNotificationSender;

namespace {

PushDeliveryContext contextOf(qint64 userId, const ClientType& clientType)
{
    return PushDeliveryContext("server-id", userId, clientType, "device-token", "voip-token", true,
                               QByteArray(32, 'k'));
}

TextMessage messageWithId(qint64 id)
{
    return TextMessage(id, 1, 2, 0, TextMessageType::Regular, TextMarkupType::TextPlain, "hi",
                       TextMessageProperties(), 0, 0);
}

}  // namespace

TEST(RecordingPushNotificationSenderTest, KeepsTheLastThousandHandOversOfEveryKind)
{
    // The scope must exist before createImpl runs, or the factory would not be the recording one.
    const test_support::RecordingPushNotificationSenderScope scope;
    QObject parent;
    PushNotificationSender* sender = PushNotificationSender::createImpl(nullptr, &parent);
    auto* recorder = qobject_cast<RecordingPushNotificationSender*>(sender);
    ASSERT_NE(recorder, nullptr);
    EXPECT_EQ(sender->parent(), &parent);

    // Three pushes here and 998 texts below make 1001, one over the limit, so this nudge is the
    // entry that falls out.
    sender->sendNudgePushNotification(5, 6, contextOf(7, ClientType::Android));
    sender->sendVoIpPushNotification(6, 5, contextOf(8, ClientType::iOS));
    sender->sendTestPushNotification(contextOf(9, ClientType::Web));
    for (qint64 id = 1; id <= 998; ++id)
        sender->sendTextMessagePushNotification(messageWithId(id), contextOf(100 + id, ClientType::iOS));

    const auto& handOvers = recorder->handOvers();
    ASSERT_EQ(handOvers.size(), 1000);
    // With the nudge gone, the VoIP push moves to index 0, the test push to 1 and the first text
    // to 2.
    EXPECT_EQ(handOvers.at(0).type, PushPayloadType::VoIp);
    EXPECT_EQ(handOvers.at(0).userId, 8);
    EXPECT_EQ(handOvers.at(0).textMessageId, 0);
    EXPECT_EQ(handOvers.at(0).roomId, 6);
    EXPECT_EQ(handOvers.at(0).senderUserId, 5);
    EXPECT_EQ(handOvers.at(1).type, PushPayloadType::Test);
    EXPECT_EQ(handOvers.at(1).clientType, ClientType::Web);
    EXPECT_EQ(handOvers.at(2).type, PushPayloadType::TextMessage);
    EXPECT_EQ(handOvers.at(2).textMessageId, 1);
    EXPECT_EQ(handOvers.at(2).roomId, 2);
    EXPECT_EQ(handOvers.at(2).senderUserId, 1);
    EXPECT_EQ(handOvers.last().textMessageId, 998);
    // Recipient ids start from 100, so the last is 100 + 998 = 1098 and cannot be confused with
    // the text's id.
    EXPECT_EQ(handOvers.last().userId, 1098);
    EXPECT_EQ(handOvers.last().clientType, ClientType::iOS);
}
