/*
 * Drives the push sender from its public calls to the requests at the test peers, with a stored
 * user, a token manager and a clock that the test moves by hand. Text messages wait in a queue
 * until that clock has advanced, while nudges, calls and test pushes leave at once. The tests
 * decipher what arrives and check the titles, bodies and ids that the sender made from storage and
 * from the message markup. Each test begins with tokens already fetched, because the fixture waits
 * for them.
 */
#include "Engine.h"
#include "PushNotificationSenderImpl.h"
#include "PushTestSupport.h"
#include "PushTokenManager.h"
#include "TestUtil.h"
#include "TextMessage.h"
#include "TextMessageUtil.h"

#include <QMap>
#include <gtest/gtest.h>

using push_notification_sender_impl::PushNotificationSenderImpl;
using push_notification_sender_impl::PushTokenManager;
using push_notification_sender_impl::TextMessagePushQueueTiming;
using push_test_support::PushPeerTest;

namespace {

constexpr qint64 kAuthor = 1;
// No user is stored under this id, so pushes from it must fall back to "Unknown User" or leave the
// name out.
constexpr qint64 kDeleted = 404;
constexpr qint64 kRoom = 10;

class PushNotificationSenderTest : public PushPeerTest
{
protected:
    void SetUp() override
    {
        PushPeerTest::SetUp();
        UserProperties properties;
        // The blanks around the nickname are deliberate: the tests expect "Nora Nudge", so the
        // sender has to trim it.
        properties.setNickname(QStringLiteral(" Nora Nudge "));
        storage()->userDao()->insertOrReplaceUser(User(kAuthor, QStringLiteral("nora"), QStringLiteral("hash"),
                                                       UserStatus::Active, false, properties, 10, 20));
        TextMessagePushQueueTiming timing;
        timing.tickMillis = 50;
        // Reads m_now at each call, so a test makes queued messages due by changing the member.
        // The queue still ticks in real time, every 50 ms.
        timing.currentUtcMillis = [this]() { return m_now; };
        m_sender = std::make_unique<PushNotificationSenderImpl>(engine(), nullptr, timing);
        // The manager is found as a child of the sender. Without this wait the first pushes could
        // be refused for want of an access token.
        ASSERT_TRUE(waitForTokens(*m_sender->findChild<PushTokenManager*>()));
    }

    void TearDown() override
    {
        // The sender's queue holds a callback into this fixture, and the sender uses the engine,
        // so it is destroyed before the base is torn down.
        m_sender.reset();
        PushPeerTest::TearDown();
    }

    static TextMessage message(qint64 id, qint64 author, const TextMarkupType& markupType, const QString& text)
    {
        return TextMessage(id, author, kRoom, 0, TextMessageType::Regular, markupType, text, TextMessageProperties(),
                           0, 0);
    }

    // The full JSON of every push at the peers, by its text-message id.
    QMap<QString, QJsonObject> textMessagePushes() const
    {
        // Keyed by id because requests may arrive in another order than they were sent. Two pushes
        // with the same id would leave one entry, so callers check the push count first.
        QMap<QString, QJsonObject> result;
        for (const auto& request : pushRequests()) {
            const QJsonObject full = deciphered(pushData(request), "calyte.message");
            result.insert(full.value("textMessageId").toString(), full);
        }
        return result;
    }

    // Starts at the real time and then stands still until a test adds to it.
    qint64 m_now = QDateTime::currentMSecsSinceEpoch();
    std::unique_ptr<PushNotificationSenderImpl> m_sender;
};

}  // namespace

TEST_F(PushNotificationSenderTest, CreateImplGivesTheRealSenderOwnedByTheParent)
{
    QObject parent;
    PushNotificationSender* sender = PushNotificationSender::createImpl(engine(), &parent);
    EXPECT_NE(qobject_cast<PushNotificationSenderImpl*>(sender), nullptr);
    EXPECT_EQ(sender->parent(), &parent);
}

TEST_F(PushNotificationSenderTest, TextMessageTitlesAndBodies)
{
    // Longer than the limit on the body: of its 300 characters the last case expects the first
    // 256.
    const QString long300 = QString(300, 'y');
    const struct
    {
        TextMessage message;
        QString title;
        // A mention becomes the account name, so "@user#1" turns into "@nora" and not the
        // nickname. Markup is rendered to text, with blanks where tags stood. When rendering
        // leaves nothing, as for "<p><br></p>" or "***", the source text is used instead.
        QString body;
    } cases[] = {
        {message(101, kAuthor, TextMarkupType::TextPlain, "hi @user#1"), "Nora Nudge", "hi @nora"},
        {message(102, kDeleted, TextMarkupType::TextPlain, "hi"), "Unknown User", "hi"},
        {message(103, kAuthor, TextMarkupType::TextHtml, "<p>Hello <b>you</b></p>"), "Nora Nudge", " Hello you "},
        {message(104, kAuthor, TextMarkupType::TextHtml, "<p><br></p>"), "Nora Nudge", "<p><br></p>"},
        {message(105, kAuthor, TextMarkupType::TextMarkdown, "***"), "Nora Nudge", "***"},
        {message(106, kAuthor, TextMarkupType::TextMarkdown, "**bold**"), "Nora Nudge", " bold "},
        {message(107, kAuthor, TextMarkupType::TextPlain, long300), "Nora Nudge", long300.left(256)},
    };
    for (const auto& c : cases)
        m_sender->sendTextMessagePushNotification(c.message, context(ClientType::iOS));
    EXPECT_EQ(m_sender->textMessagePushQueue()->pendingCount(), int(std::size(cases)));
    // 200 ms is time for several ticks of 50 ms, so nothing leaving shows that the queue goes by
    // m_now and not by the number of ticks.
    test_support::processEventsFor(200);
    EXPECT_EQ(pushCount(), 0);

    // Moves the clock far enough for all the queued messages to fall due together.
    m_now += 5000;
    ASSERT_TRUE(waitForPushCount(int(std::size(cases))));
    const QMap<QString, QJsonObject> pushes = textMessagePushes();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.textMessageId());
        const QJsonObject full = pushes.value(QString::number(c.message.textMessageId()));
        EXPECT_EQ(full.value("title").toString(), c.title);
        EXPECT_EQ(full.value("body").toString(), c.body);
        EXPECT_EQ(full.value("recipientUserId").toString(), "21");
        EXPECT_EQ(full.value("serverId").toString(), QString::fromLatin1(kServerId.toHex()));
        EXPECT_EQ(full.value("roomId").toString(), QString::number(kRoom));
    }
}

TEST_F(PushNotificationSenderTest, ALongMarkdownMessageIsRenderedByItsStartOnly)
{
    const QString line = QString("www.a.b ").repeated(8) + "\n";
    // A line has 65 characters, so 409600 / 65 gives 6301, and the added one makes 6302 lines or
    // 409630 characters, just over 400 * 1024.
    const QString markdown = line.repeated(400 * 1024 / int(line.size()) + 1);
    QStringList inputs;
    // Records the text handed to each conversion. The former observer is put back before the first
    // assertion that could leave the test early, since this one refers to a local list.
    const auto previous = TextMessageUtil::setConversionObserver([&](const QString& input) { inputs.append(input); });
    m_sender->sendTextMessagePushNotification(message(201, kAuthor, TextMarkupType::TextMarkdown, markdown),
                                              context(ClientType::Android));
    m_sender->sendTextMessagePushNotification(message(202, kAuthor, TextMarkupType::TextMarkdown, line.repeated(30)),
                                              context(ClientType::Android));
    TextMessageUtil::setConversionObserver(previous);

    // Both conversions were seen before the clock moved, so the body is made when the message is
    // queued and not when it is sent.
    ASSERT_EQ(inputs.size(), 2);
    EXPECT_LE(inputs.first().size(), TextMessageUtil::kMaxConvertedUnits);
    EXPECT_TRUE(markdown.startsWith(inputs.first()));
    // The input stops right before a line break, so the cut does not split a line.
    EXPECT_EQ(markdown.at(inputs.first().size()), QLatin1Char('\n'));
    m_now += 5000;
    ASSERT_TRUE(waitForPushCount(2));
    const QMap<QString, QJsonObject> pushes = textMessagePushes();
    const QString body = pushes.value("201").value("body").toString();
    EXPECT_EQ(body.size(), TextMessageUtil::kMaxPlainBodyUnits);
    // The second message is only 30 lines long, yet gives the same body: cutting the input early
    // does not change the text that is shown.
    EXPECT_EQ(body, pushes.value("202").value("body").toString());
}

TEST_F(PushNotificationSenderTest, NudgeCallAndTestPushesGoOutWithoutTheDelay)
{
    m_sender->sendNudgePushNotification(kAuthor, kRoom, context(ClientType::iOS));
    m_sender->sendNudgePushNotification(kDeleted, kRoom, context(ClientType::iOS, false));
    m_sender->sendVoIpPushNotification(kRoom, kAuthor, context(ClientType::Android));
    m_sender->sendVoIpPushNotification(kRoom, kDeleted, context(ClientType::Android));
    m_sender->sendTestPushNotification(context(ClientType::Android));
    EXPECT_EQ(m_sender->textMessagePushQueue()->pendingCount(), 0);
    // The clock never moves: none of these waits for it.
    ASSERT_TRUE(waitForPushCount(5));

    QList<QJsonObject> nudges;
    QList<QJsonObject> calls;
    QList<QJsonObject> tests;
    for (const auto& request : pushRequests()) {
        const QJsonObject data = pushData(request);
        // Only APNs bodies have "aps", and the nudges are the only iOS pushes here. The Android
        // ones are told apart by the call field.
        if (bodyOf(request).contains("aps"))
            nudges.append(deciphered(data, "calyte.message"));
        else if (data.contains("calyte.call"))
            calls.append(deciphered(data, "calyte.call"));
        else
            tests.append(deciphered(data, "calyte.message"));
    }
    ASSERT_EQ(nudges.size(), 2);
    // The first nudge goes to the production peer and the second to the development peer; reading
    // them by position relies on production requests being listed first.
    EXPECT_EQ(nudges.at(0).value("title").toString(), "Nora Nudge");
    EXPECT_EQ(nudges.at(0).value("body").toString(), "Nora Nudge is nudging you");
    EXPECT_EQ(nudges.at(0).value("senderUserId").toString(), "1");
    EXPECT_EQ(nudges.at(1).value("title").toString(), "Unknown User");
    EXPECT_EQ(nudges.at(1).value("body").toString(), "Unknown User is nudging you");
    ASSERT_EQ(calls.size(), 2);
    QStringList callerNames;
    for (const QJsonObject& call : calls)
        callerNames.append(call.value("callerUserName").toString("<none>"));
    callerNames.sort();
    EXPECT_EQ(callerNames, (QStringList{"<none>", "Nora Nudge"}));
    ASSERT_EQ(tests.size(), 1);
    EXPECT_EQ(tests.at(0).value("title").toString(), "Test");
    EXPECT_EQ(tests.at(0).value("body").toString(), "Test Push Notification");
}

TEST_F(PushNotificationSenderTest, PushesOffForBothPlatformsBuildNothing)
{
    setOptions(false, false);
    // Drops whatever the switch itself logged, so the count below covers only the four sends.
    m_log.clear();
    m_sender->sendTextMessagePushNotification(message(301, kAuthor, TextMarkupType::TextPlain, "hi"),
                                              context(ClientType::iOS));
    m_sender->sendNudgePushNotification(kAuthor, kRoom, context(ClientType::iOS));
    m_sender->sendVoIpPushNotification(kRoom, kAuthor, context(ClientType::Android));
    m_sender->sendTestPushNotification(context(ClientType::Android));
    // The text message must be refused before it is queued; otherwise it could go out once pushes
    // are switched on again.
    EXPECT_EQ(m_sender->textMessagePushQueue()->pendingCount(), 0);
    EXPECT_EQ(m_log.count(), 0) << m_log.messages().join('\n').toStdString();

    setOptions(true, true);
    ASSERT_TRUE(waitForTokens(*m_sender->findChild<PushTokenManager*>()));
    m_sender->sendTestPushNotification(context(ClientType::iOS));
    ASSERT_TRUE(waitForPushCount(1));
    EXPECT_TRUE(bodyOf(pushRequests().first()).contains("aps"));
}
