/*
 * Checks how the token service's JSON replies become PushTokenServerReply objects, how error codes
 * are mapped and what the text forms reveal. A table of bodies goes through the static fromJson(),
 * which always returns a reply, and its tokens, error, details and critical log lines are compared
 * with the row. The function in PushTokenJsonUtil, which fills an existing reply and returns
 * whether the JSON could be parsed, has a test of its own.
 */
#include "LogCapture.h"
#include "PushTokenJsonUtil.h"
#include "PushTokenServerReply.h"
#include "TestUtil.h"
#include "ToStringHelper.h"

#include <gtest/gtest.h>

using test_support::LogCapture;

namespace {

QDateTime at(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
}

}  // namespace

TEST(PushTokenReplyTest, ServiceReplies)
{
    // Wrong types inside valid JSON do not fail the reply: an expiry of "77" is read as 77, "soon"
    // becomes 0, and a numeric access token is left empty. An unknown code such as 7 turns into
    // 100 but keeps its details, while code 0 drops them.
    const struct
    {
        const char* name;
        QByteArray body;
        PushToken apns;
        PushToken fcm;
        int error;
        QString details;
        // Empty when no critical line may appear.
        QString critical;
    } cases[] = {
        {"both tokens",
         R"({"tokens":{"apns":{"access_token":"a1","expiration_time":1700000000},)"
         R"("fcm":{"access_token":"f1","expiration_time":1700000600}},"other":1})",
         PushToken("a1", at(1700000000)), PushToken("f1", at(1700000600)), 0, QString(), QString()},
        {"only apns", R"({"tokens":{"apns":{"access_token":"a1","expiration_time":5}}})", PushToken("a1", at(5)),
         PushToken(), 0, QString(), QString()},
        {"empty token object, token with only an expiry",
         R"({"tokens":{"apns":{},"fcm":{"expiration_time":9}}})", PushToken(), PushToken(QByteArray(), at(9)), 0,
         QString(), QString()},
        {"expiry as digits, expiry as letters",
         R"({"tokens":{"apns":{"access_token":"a","expiration_time":"77"},)"
         R"("fcm":{"access_token":"f","expiration_time":"soon"}}})",
         PushToken("a", at(77)), PushToken("f", at(0)), 0, QString(), QString()},
        {"token not a string", R"({"tokens":{"fcm":{"access_token":12,"expiration_time":1}}})", PushToken(),
         PushToken(QByteArray(), at(1)), 0, QString(), QString()},
        {"tokens not an object", R"({"tokens":[1]})", PushToken(), PushToken(), 0, QString(), QString()},
        {"unknown error code", R"({"server_error":{"code":7,"details":"bad"}})", PushToken(), PushToken(), 100,
         "bad", "Unhandled case: 7"},
        {"known error code", R"({"server_error":{"code":3}})", PushToken(), PushToken(), 3, QString(), QString()},
        {"code 0 with details", R"({"server_error":{"code":0,"details":"ignored"}})", PushToken(), PushToken(), 0,
         QString(), QString()},
        {"not JSON", "<html>", PushToken(), PushToken(), 0, QString(), "Invalid json \"illegal value\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each row, so lines of earlier rows do not count.
        LogCapture log;
        const PushTokenServerReply reply = PushTokenServerReply::fromJson(c.body);
        const PushTokens& tokens = reply.pushTokens();
        for (const auto& [actual, expected] : {std::pair{tokens.apnsPushToken(), c.apns},
                                               std::pair{tokens.fcmPushToken(), c.fcm}}) {
            EXPECT_EQ(actual.isNull(), expected.isNull());
            EXPECT_EQ(actual.accessToken(), expected.accessToken());
            EXPECT_EQ(actual.expiresAt(), expected.expiresAt());
        }
        // The pair is null only when both of its tokens are.
        EXPECT_EQ(tokens.isNull(), c.apns.isNull() && c.fcm.isNull());
        EXPECT_EQ(reply.pushTokenServerError().value(), c.error);
        EXPECT_EQ(reply.errorDetails(), c.details);
        EXPECT_EQ(log.messages(QtCriticalMsg), c.critical.isEmpty() ? QStringList() : QStringList{c.critical});
    }
}

TEST(PushTokenReplyTest, FromJsonLeavesTheReplyUntouchedOnBadJson)
{
    // Filled beforehand, so that a reply left alone can be told from one that was reset.
    PushTokenServerReply reply;
    reply.setPushTokenServerError(PushTokenServerError::fromInt(2), "kept");
    LogCapture log;
    EXPECT_FALSE(PushTokenJsonUtil::fromJson("{", &reply));
    EXPECT_EQ(reply.pushTokenServerError().value(), 2);
    EXPECT_EQ(reply.errorDetails(), "kept");
    // An array is valid JSON though not a reply object: the call succeeds and clears the old error
    // and its details.
    EXPECT_TRUE(PushTokenJsonUtil::fromJson("[]", &reply));
    EXPECT_EQ(reply.pushTokenServerError().value(), 0);
    EXPECT_TRUE(reply.errorDetails().isEmpty());
}

TEST(PushTokenReplyTest, ServerErrorFromInt)
{
    // Known codes pass unchanged and without a log line.
    for (const int code : {0, 1, 5, 100}) {
        LogCapture log;
        EXPECT_EQ(PushTokenServerError::fromInt(code).value(), code);
        EXPECT_EQ(log.count(), 0);
    }
    // Neighbours of the known codes, a negative one, and 356, which is 256 + 100 and would pass
    // for 100 if it were cut to eight bits.
    for (const int code : {6, 99, 101, -1, 356}) {
        LogCapture log;
        EXPECT_EQ(PushTokenServerError::fromInt(code), PushTokenServerError::UnknownError);
        EXPECT_EQ(log.messages(QtCriticalMsg), QStringList{QStringLiteral("Unhandled case: %1").arg(code)});
    }
}

TEST(PushTokenReplyTest, TextsShowTheTokenBySizeOnly)
{
    const PushToken token("secret-token", at(60));
    const QString text = token.toString();
    EXPECT_FALSE(text.contains("secret-token"));
    // "secret-token" has 12 characters. The size and the expiry are all that the text may show.
    EXPECT_EQ(ToStringHelper::extractToStringBody(text),
              "m_accessToken.size()=12, m_expiresAt=" + at(60).toString());
    EXPECT_TRUE(PushToken().toString().endsWith("PushToken[Null]"));
    // One token set and one null, to check that the text of the pair hides the first and marks the
    // second.
    const QString pair = PushTokens(token, PushToken()).toString();
    EXPECT_FALSE(pair.contains("secret-token"));
    EXPECT_TRUE(pair.contains("PushToken[Null]")) << pair.toStdString();
}
