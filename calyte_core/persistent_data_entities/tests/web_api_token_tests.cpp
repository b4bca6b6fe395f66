/*
 * Follows a web API access token from its digest through its stored bytes to the lookup of its
 * user. A helper plays one renewal: it reads the set from a server property, inserts the new token
 * and rebuilds the property from the written bytes, so later steps work on what storage would
 * return. The tests check that a renewal ends the user's former token, that a shared digest leads
 * to one user, and that an unreadable set stays byte for byte as it was.
 */
#include "ArgList.h"
#include "LogCapture.h"
#include "ServerProperty.h"
#include "TestUtil.h"
#include "WebApiAccessTokens.h"

#include <QCryptographicHash>
#include <gtest/gtest.h>

using test_support::hex;
using test_support::LogCapture;
using test_support::toHex;

namespace {

// SHA-1 gives 20 bytes, the same length as the hash written out in the stored-form test.
QByteArray digest(const QByteArray& tokenData)
{
    return QCryptographicHash::hash(tokenData, QCryptographicHash::Sha1);
}

// What the renewal handler does: read the stored set, replace the user's token, store the set.
// Returns false, storing nothing, when the stored set cannot be read.
bool renew(ServerProperty* stored, qint64 userId, const QByteArray& tokenData)
{
    WebApiAccessTokens tokens;
    if (!stored->toWebApiAccessTokens(&tokens))
        return false;
    // Inserting under a user id already present drops that user's former digest, which is what
    // ends the old token.
    tokens.insert(WebApiAccessToken(userId, -1, digest(tokenData)));
    // As written to and read back from the database.
    *stored = ServerProperty::fromTypeAndData(ServerPropertyType::WebApiAccessTokens,
                                              ServerProperty::fromWebApiAccessTokens(tokens).data());
    return true;
}

}  // namespace

TEST(WebApiTokenTest, IssuedTokenStoredForm)
{
    const QByteArray hash = hex("00 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF 01 02 03 04");
    const WebApiAccessToken token(5, -1, hash);
    // Each number is a tag byte and eight bytes, lowest first; the hash has a tag and a four-byte
    // length, 0x14 = 20. That makes 9 + 9 + 5 + 20 = 43 bytes, the 0x2B in the set's item header
    // below.
    const QByteArray tokenBytes = hex("08 05 00 00 00 00 00 00 00"
                                      "08 FF FF FF FF FF FF FF FF"
                                      "18 14 00 00 00")
        + hash;
    EXPECT_EQ(toHex(token.toByteArray()), toHex(tokenBytes));
    EXPECT_EQ(WebApiAccessToken().toByteArray(), QByteArray());

    WebApiAccessTokens tokens;
    tokens.insert(token);
    EXPECT_EQ(toHex(tokens.toByteArray()), toHex(hex("18 2B 00 00 00") + tokenBytes));

    const WebApiAccessToken read = WebApiAccessToken::fromByteArray(tokenBytes);
    EXPECT_FALSE(read.isNull());
    EXPECT_EQ(read.userId(), 5);
    EXPECT_EQ(read.reservedValue(), -1);
    EXPECT_EQ(read.tokenDataHash(), hash);
}

TEST(WebApiTokenTest, RenewalRevokesOnlyTheUsersOldToken)
{
    LogCapture log;
    // Nothing stored yet: the first token goes into an empty set.
    ServerProperty stored;
    ASSERT_TRUE(renew(&stored, 5, "five-old"));
    ASSERT_TRUE(renew(&stored, 2, "two"));
    ASSERT_TRUE(renew(&stored, 9, "nine"));
    ASSERT_TRUE(renew(&stored, 5, "five-new"));

    WebApiAccessTokens tokens;
    ASSERT_TRUE(stored.toWebApiAccessTokens(&tokens));
    EXPECT_EQ(tokens.size(), 3);
    struct Case
    {
        const char* tokenData;
        qint64 expectedUserId;
    };
    // -1 is the answer for a digest with no user. Four renewals for three users leave three
    // tokens, so five-old must give it.
    for (const Case& c : {Case{"five-new", 5}, Case{"five-old", -1}, Case{"two", 2}, Case{"nine", 9},
                          Case{"", -1}}) {
        SCOPED_TRACE(c.tokenData);
        EXPECT_EQ(tokens.userIdByTokenDataHash(digest(c.tokenData)), c.expectedUserId);
    }
    EXPECT_EQ(log.count(), 0);

    // The same holds for the set in memory, before it went through its stored form.
    WebApiAccessTokens inMemory = tokens;
    inMemory.insert(WebApiAccessToken(2, -1, digest("two-new")));
    EXPECT_EQ(inMemory.userIdByTokenDataHash(digest("two")), -1);
    EXPECT_EQ(inMemory.userIdByTokenDataHash(digest("two-new")), 2);
    EXPECT_EQ(tokens.userIdByTokenDataHash(digest("two")), 2);
}

TEST(WebApiTokenTest, UnreadableStoredSetIsKeptAndNotOverwritten)
{
    // The first item is a valid token and the second an Int64: the whole set is refused instead of
    // keeping user 3. The other input announces 255 bytes and holds one.
    ArgList withInt64Item;
    withInt64Item.appendByteArray(WebApiAccessToken(3, -1, digest("three")).toByteArray());
    withInt64Item.appendInt64(4);
    for (const QByteArray& data : {withInt64Item.data(), hex("18 FF 00 00 00 01")}) {
        SCOPED_TRACE(toHex(data).toStdString());
        LogCapture log;
        ServerProperty stored = ServerProperty::fromTypeAndData(ServerPropertyType::WebApiAccessTokens, data);
        EXPECT_EQ(stored.data(), data);
        // The message comes while the property is built, so the capture has to start before that.
        EXPECT_EQ(log.messages(QtCriticalMsg), QStringList{QStringLiteral("Wrong args")});

        // Until an operator mends the property, no token finds a user and none can be renewed.
        EXPECT_EQ(stored.toWebApiAccessTokens().userIdByTokenDataHash(digest("three")), -1);
        EXPECT_FALSE(renew(&stored, 7, "seven"));
        EXPECT_EQ(stored.data(), data);
    }
}

TEST(WebApiTokenTest, DigestTakenOverByAnotherUserKeepsMapAndIndexConsistent)
{
    WebApiAccessTokens tokens;
    tokens.insert(WebApiAccessToken(1, -1, digest("shared")));
    tokens.insert(WebApiAccessToken(2, -1, digest("shared")));
    EXPECT_EQ(tokens.size(), 1);
    EXPECT_EQ(tokens.userIdByTokenDataHash(digest("shared")), 2);
    // Writing and reading back shows that the entry of user 1 is gone from the stored form too,
    // not just from the lookup by digest.
    const WebApiAccessTokens read = WebApiAccessTokens::fromByteArray(tokens.toByteArray());
    EXPECT_EQ(read.size(), 1);
    EXPECT_EQ(read.userIdByTokenDataHash(digest("shared")), 2);
}
