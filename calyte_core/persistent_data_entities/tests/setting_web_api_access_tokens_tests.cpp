#include "ArgList.h"
#include "LogCapture.h"
#include "TestUtil.h"
#include "WebApiAccessTokens.h"

#include <QCryptographicHash>
#include <gtest/gtest.h>

using test_support::LogCapture;

namespace {

QByteArray digest(const QByteArray& tokenData)
{
    return QCryptographicHash::hash(tokenData, QCryptographicHash::Sha1);
}

}  // namespace

TEST(SettingWebApiAccessTokensTest, EmptySet)
{
    LogCapture log;
    const WebApiAccessTokens empty;
    EXPECT_EQ(empty.toByteArray(), QByteArray());
    WebApiAccessTokens read;
    EXPECT_TRUE(WebApiAccessTokens::fromByteArray(QByteArray(), &read));
    EXPECT_EQ(read.size(), 0);
    EXPECT_EQ(empty.userIdByTokenDataHash(digest("x")), -1);
    EXPECT_EQ(empty.userIdByTokenDataHash(QByteArray()), -1);
    EXPECT_EQ(log.count(), 0);
}

TEST(SettingWebApiAccessTokensTest, StoredFormAndIndex)
{
    WebApiAccessTokens tokens;
    tokens.insert(WebApiAccessToken(5, -1, digest("five")));
    tokens.insert(WebApiAccessToken(2, -1, digest("two")));
    tokens.insert(WebApiAccessToken(9, 77, digest("nine")));

    ArgList expected;
    struct Stored
    {
        qint64 userId;
        qint64 reserved;
        const char* data;
    };
    // Ascending user ids, whatever the order of insertion.
    for (const Stored& stored : {Stored{2, -1, "two"}, Stored{5, -1, "five"}, Stored{9, 77, "nine"}}) {
        ArgList token;
        token.appendInt64(stored.userId);
        token.appendInt64(stored.reserved);
        token.appendByteArray(digest(stored.data));
        expected.appendByteArray(token.data());
    }
    EXPECT_EQ(tokens.toByteArray(), expected.data());

    const WebApiAccessTokens read = WebApiAccessTokens::fromByteArray(tokens.toByteArray());
    EXPECT_EQ(read.size(), 3);
    EXPECT_EQ(read.userIdByTokenDataHash(digest("two")), 2);
    EXPECT_EQ(read.userIdByTokenDataHash(digest("five")), 5);
    EXPECT_EQ(read.userIdByTokenDataHash(digest("nine")), 9);
    EXPECT_EQ(read.userIdByTokenDataHash(digest("other")), -1);
    EXPECT_EQ(read.toByteArray(), tokens.toByteArray());
    EXPECT_EQ(read.toString(), "QString WebApiAccessTokens[m_userIdToTokenMap.size()=3]");
}

TEST(SettingWebApiAccessTokensTest, RenewedTokenReplacesTheOldOne)
{
    WebApiAccessTokens tokens;
    tokens.insert(WebApiAccessToken(5, -1, digest("old")));
    tokens.insert(WebApiAccessToken(5, -1, digest("new")));
    EXPECT_EQ(tokens.size(), 1);
    EXPECT_EQ(tokens.userIdByTokenDataHash(digest("new")), 5);
    EXPECT_EQ(tokens.userIdByTokenDataHash(digest("old")), -1);
    const WebApiAccessTokens read = WebApiAccessTokens::fromByteArray(tokens.toByteArray());
    EXPECT_EQ(read.userIdByTokenDataHash(digest("new")), 5);
    EXPECT_EQ(read.userIdByTokenDataHash(digest("old")), -1);

    LogCapture log;
    tokens.insert(WebApiAccessToken());
    EXPECT_EQ(tokens.size(), 1);
    EXPECT_EQ(log.messages(QtCriticalMsg), QStringList{"token.isNull()"});
}

TEST(SettingWebApiAccessTokensTest, BrokenBlobs)
{
    ArgList good;
    good.appendInt64(3);
    good.appendInt64(-1);
    good.appendByteArray(digest("three"));
    ArgList withExtra = good;
    withExtra.appendString("ignored");
    ArgList int32User;
    int32User.appendInt32(3);
    int32User.appendInt64(-1);
    int32User.appendByteArray(digest("three"));

    EXPECT_FALSE(WebApiAccessToken::fromByteArray(good.data()).isNull());
    EXPECT_EQ(WebApiAccessToken::fromByteArray(withExtra.data()).tokenDataHash(), digest("three"));
    EXPECT_EQ(WebApiAccessToken::fromByteArray(good.data()).reservedValue(), -1);
    {
        LogCapture log;
        EXPECT_TRUE(WebApiAccessToken::fromByteArray(int32User.data()).isNull());
        EXPECT_EQ(log.messages(QtCriticalMsg), QStringList{"Wrong args"});
    }

    // An unreadable token is skipped, the others load.
    ArgList set;
    set.appendByteArray(good.data());
    set.appendByteArray(QByteArray());
    {
        LogCapture log;
        WebApiAccessTokens read;
        EXPECT_TRUE(WebApiAccessTokens::fromByteArray(set.data(), &read));
        EXPECT_EQ(read.size(), 1);
        EXPECT_EQ(read.userIdByTokenDataHash(digest("three")), 3);
        EXPECT_EQ(log.messages(QtCriticalMsg), QStringList{"Wrong args"});
    }
    // An item that is not a ByteArray fails the whole set.
    ArgList badSet;
    badSet.appendByteArray(good.data());
    badSet.appendInt64(4);
    for (const QByteArray& bytes : {badSet.data(), test_support::hex("18 01")}) {
        LogCapture log;
        WebApiAccessTokens target;
        target.insert(WebApiAccessToken(8, -1, digest("eight")));
        EXPECT_FALSE(WebApiAccessTokens::fromByteArray(bytes, &target));
        EXPECT_EQ(target.userIdByTokenDataHash(digest("eight")), 8);
        EXPECT_EQ(WebApiAccessTokens::fromByteArray(bytes).size(), 0);
        EXPECT_EQ(log.messages(QtCriticalMsg), QStringList({"Wrong args", "Wrong args"}));
    }
}
