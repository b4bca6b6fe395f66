/*
 * Checks the picture record and the user search. The picture tests show that picture properties
 * drop whatever blob they are given and that the text form gives the image length instead of its
 * bytes. The search tests build users through searchable, first checking the distance of a single
 * user and then the filter that sorts by that distance and cuts the list. Results are compared
 * through idsOf, with ties treated as unordered, and the last test checks the limit on shuffled
 * input.
 */
#include "TestUtil.h"
#include "UserPicture.h"
#include "UserSearchFilter.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using test_support::hex;

TEST(UserPictureTest, PropertiesAreAlwaysEmpty)
{
    // The fixed seed gives the same noise on each run, so a failure can be repeated.
    QRandomGenerator random(17);
    QByteArray noise(64, Qt::Uninitialized);
    for (char& byte : noise)
        byte = static_cast<char>(random.bounded(256));
    // The last blob is a well-formed pair in the stored layout, an Int16 key 1 with a two-byte
    // item. It shows that readable content is dropped just like noise, not only content that fails
    // to parse.
    for (const QByteArray& blob : {QByteArray(), noise, hex("04 01 00 18 02 00 00 00 01 01")})
        EXPECT_TRUE(UserPictureProperties::fromByteArray(blob).toByteArray().isEmpty());
    EXPECT_EQ(UserPictureProperties().toString(), QStringLiteral("QString UserPictureProperties[]"));
}

TEST(UserPictureTest, TextFormShowsTheImageBySizeOnly)
{
    EXPECT_EQ(UserPicture().toString(), QStringLiteral("QString UserPicture[Null]"));
    EXPECT_TRUE(UserPicture().isNull());

    // One mebibyte of a single letter: if the bytes got into the text form, the exact comparison
    // below would fail.
    const UserPicture picture(42, QByteArray(1048576, 'Z'), UserPictureProperties(), 5, 6);
    EXPECT_FALSE(picture.isNull());
    EXPECT_EQ(picture.toString(), QStringLiteral("QString UserPicture[m_userId=42, m_imageData.length()=1048576, "
                                                 "m_properties=QString UserPictureProperties[], "
                                                 "m_createdUtcMillis=5, m_lastModifiedUtcMillis=6]"));
    EXPECT_EQ(picture.imageData().size(), 1048576);
}

namespace {

// Names left out stay null, so a test sets only the part it searches. The fixed password hash lets
// the limit test see that whole records come back.
User searchable(qint64 id, const QString& userName, const QString& first = QString(),
                const QString& last = QString(), const QString& nickname = QString())
{
    UserProperties p;
    p.setFirstName(first);
    p.setLastName(last);
    p.setNickname(nickname);
    return User(id, userName, QStringLiteral("hash"), UserStatus::Active, false, p, 0, 0);
}

QList<qint64> idsOf(const QList<User>& users)
{
    QList<qint64> ids;
    for (const User& user : users)
        ids.append(user.userId());
    return ids;
}

}  // namespace

TEST(UserSearchFilterTest, Distance)
{
    struct Case
    {
        User user;
        const char* phrase;
        int expected;
    };
    // The distance is the index at which the phrase starts, ignoring case, or -1 without a match.
    // "smith" starts at 4 in "johnsmith", and "jane" at 5 in "Mary Jane", because the display name
    // joins both names with one space. A nickname of blanks counts as none, so the names are
    // searched again.
    const Case cases[] = {
        {searchable(1, QStringLiteral("johnsmith")), "smith", 4},
        {searchable(1, QStringLiteral("JohnSmith")), "SMITH", 4},
        // The user name is looked at first, even when the display name starts with the phrase.
        {searchable(1, QStringLiteral("xxxxxann"), QString(), QString(), QStringLiteral("Ann")), "ann", 5},
        {searchable(1, QStringLiteral("u1"), QString(), QString(), QStringLiteral("The Boss")), "boss", 4},
        {searchable(1, QStringLiteral("u1"), QStringLiteral("Mary"), QStringLiteral("Jane")), "jane", 5},
        // A nickname hides the first and last name.
        {searchable(1, QStringLiteral("u1"), QStringLiteral("Mary"), QStringLiteral("Jane"), QStringLiteral("MJ")),
         "jane", -1},
        {searchable(1, QStringLiteral("u1"), QStringLiteral("Mary"), QStringLiteral("Jane"), QStringLiteral("  ")),
         "jane", 5},
        {searchable(1, QStringLiteral("u1")), "u2", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phrase);
        EXPECT_EQ(UserSearchFilter::distance(c.user, QString::fromUtf8(c.phrase)), c.expected);
    }
}

TEST(UserSearchFilterTest, FilterTable)
{
    // For "bob", users 1 and 3 are at distance 0, the latter through the nickname, users 2 and 5
    // are at distance 2, and user 4 does not match.
    const QList<User> users = {
        searchable(1, QStringLiteral("bob"), QStringLiteral("Robert"), QStringLiteral("Miller")),
        searchable(2, QStringLiteral("mrbob")),
        searchable(3, QStringLiteral("alice"), QString(), QString(), QStringLiteral("Bobby Tables")),
        searchable(4, QStringLiteral("carol")),
        searchable(5, QStringLiteral("a bob")),
    };
    struct Case
    {
        const char* phrase;
        int maxCount;
        QList<qint64> expected;
    };
    // The phrase loses its outer white space but keeps inner spaces, so "a bob" finds user 5
    // alone. A blank phrase finds nobody rather than everybody, and a limit of zero or less gives
    // an empty list.
    const Case cases[] = {
        {"bob", 10, {1, 3, 5, 2}},  // distances 0, 0 (nickname), 2, 2: checked as groups below
        {"  bob\t", 10, {1, 3, 5, 2}},
        {"a bob", 10, {5}},
        {"   ", 10, {}},
        {"", 10, {}},
        {"bob", 0, {}},
        {"bob", -3, {}},
        {"zzz", 10, {}},
        {"miller", 10, {1}},
        {"CAROL", 1, {4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phrase);
        const QList<qint64> ids = idsOf(UserSearchFilter::filteredAndSortedBySearchPhrase(
            users, QString::fromUtf8(c.phrase), c.maxCount));
        // Equal sizes must be certain before the sorting below, which takes iterators two places
        // into both lists.
        ASSERT_EQ(ids.size(), c.expected.size());
        // Equal distances come in any order: compare the groups {1, 3} and {5, 2} as sets.
        QList<qint64> sortedIds = ids;
        QList<qint64> sortedExpected = c.expected;
        // Only the "bob" rows have four results. Sorting each half by itself still fails the test
        // if a user at distance 2 comes before one at distance 0.
        if (ids.size() == 4) {
            std::sort(sortedIds.begin(), sortedIds.begin() + 2);
            std::sort(sortedIds.begin() + 2, sortedIds.end());
            std::sort(sortedExpected.begin(), sortedExpected.begin() + 2);
            std::sort(sortedExpected.begin() + 2, sortedExpected.end());
        }
        EXPECT_EQ(sortedIds, sortedExpected);
    }
}

TEST(UserSearchFilterTest, LimitKeepsTheNearestAndFullRecords)
{
    QList<User> users;
    // Twelve matches at distances 11, 10, ..., 0, in shuffled order, and non-matching users between.
    const int order[] = {5, 11, 0, 7, 3, 9, 1, 10, 2, 8, 4, 6};
    for (int d : order) {
        // The number of leading "x" characters is the distance, and the id repeats it: d = 3 gives
        // "xxxkey" with id 103, found at index 3.
        users.append(searchable(100 + d, QString(d, QLatin1Char('x')) + QStringLiteral("key")));
        users.append(searchable(200 + d, QStringLiteral("other")));
    }
    const QList<User> found = UserSearchFilter::filteredAndSortedBySearchPhrase(users, QStringLiteral("KEY"), 10);
    ASSERT_EQ(found.size(), 10);
    // All distances differ here, so the exact order can be checked: ids 100 to 109 stay, and 110
    // and 111 fall to the limit.
    for (int i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found.at(i).userId(), 100 + i);
        EXPECT_EQ(found.at(i).passwordHash(), QStringLiteral("hash"));
    }
}
