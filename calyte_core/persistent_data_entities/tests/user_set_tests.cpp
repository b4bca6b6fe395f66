/*
 * Checks a set of users kept in ascending id order with one record per id. Inputs come from a
 * helper that fixes everything but id, name and admin flag, and results are mostly reduced to
 * their id sequence, so comparisons cover order as well as membership. Separate checks on names
 * and flags show that whole records, not just ids, are stored, replaced and selected.
 */
#include "TestUtil.h"
#include "UserSet.h"

#include <gtest/gtest.h>

namespace {

User user(qint64 id, const QString& name = QStringLiteral("user"), bool isAdmin = false)
{
    return User(id, name, QString(), UserStatus::Active, isAdmin, UserProperties(), 100, 200);
}

// Keeps the set's iteration order and does not sort, so a misplaced record shows up in the
// comparisons.
QList<qint64> idsOf(const UserSet& set)
{
    QList<qint64> ids;
    for (const User& u : set)
        ids.append(u.userId());
    return ids;
}

}  // namespace

TEST(UserSetTest, SetForm)
{
    struct Case
    {
        const char* name;
        QList<User> input;
        QList<qint64> expected;
    };
    const QList<Case> cases{
        {"empty", {}, {}},
        {"duplicate id", {user(5), user(3), user(5)}, {3, 5}},
        {"negative first", {user(4), user(-7), user(0), user(-1)}, {-7, -1, 0, 4}},
        {"null record kept under id 0", {user(2), User()}, {0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const UserSet set(c.input);
        EXPECT_EQ(idsOf(set), c.expected);
        EXPECT_EQ(set.size(), c.expected.size());
        EXPECT_EQ(set.userIds(), FlatSet<qint64>(c.expected));
    }
    // Id 0 alone cannot tell a null record from a real user with that id, so the null flag is
    // checked too.
    EXPECT_TRUE(UserSet(QList<User>{User()}).list().first().isNull());
}

TEST(UserSetTest, InsertAddsInOrderOrReplacesWholeRecord)
{
    struct Case
    {
        qint64 inserted;
        QList<qint64> expected;
    };
    // Starting from {2, 4}, the new ids land before, between and after the stored ones; 2 and 4
    // hit existing records and must not grow the set.
    for (const Case& c : QList<Case>{{1, {1, 2, 4}}, {3, {2, 3, 4}}, {9, {2, 4, 9}}, {-3, {-3, 2, 4}},
                                     {2, {2, 4}}, {4, {2, 4}}}) {
        SCOPED_TRACE(c.inserted);
        UserSet set({user(2), user(4)});
        set.insert(user(c.inserted, QStringLiteral("new"), true));
        EXPECT_EQ(idsOf(set), c.expected);
        const User stored = set.findByUserId(c.inserted);
        EXPECT_EQ(stored.userName(), QStringLiteral("new"));
        EXPECT_TRUE(stored.isAdmin());
    }

    UserSet set;
    for (qint64 id : {1, 3, 2})
        set.insert(user(id));
    EXPECT_EQ(idsOf(set), (QList<qint64>{1, 2, 3}));

    // A null record replaces a stored one with the same id, null flag included.
    UserSet withZero({user(0, QStringLiteral("zero"))});
    withZero.insert(User());
    EXPECT_EQ(withZero.size(), 1);
    EXPECT_TRUE(withZero.findByUserId(0).isNull());
}

TEST(UserSetTest, FindAndRemove)
{
    EXPECT_TRUE(UserSet().findByUserId(1).isNull());

    UserSet set({user(2, QStringLiteral("two")), user(4, QStringLiteral("four")), user(6, QStringLiteral("six"))});
    EXPECT_EQ(set.findByUserId(4).userName(), QStringLiteral("four"));
    // 1, 3, 5 and 7 fall before, between and after the stored ids, where a search by order would
    // stop at a neighbour or at the end. The ids must be compared before a record is returned or
    // removed.
    for (qint64 missing : {1, 3, 5, 7, 0, -4}) {
        SCOPED_TRACE(missing);
        const User found = set.findByUserId(missing);
        EXPECT_TRUE(found.isNull());
        EXPECT_EQ(found.userId(), 0);
        set.removeByUserId(missing);
        EXPECT_EQ(idsOf(set), (QList<qint64>{2, 4, 6}));
    }

    set.removeByUserId(4);
    EXPECT_EQ(idsOf(set), (QList<qint64>{2, 6}));
    set.removeByUserId(6);
    set.removeByUserId(2);
    EXPECT_TRUE(set.isEmpty());
    set.removeByUserId(2);
    EXPECT_TRUE(set.isEmpty());
}

TEST(UserSetTest, SelectByIdsAndRole)
{
    const UserSet set({user(1, QStringLiteral("a"), true), user(2), user(3, QStringLiteral("c"), true), user(5)});
    struct Case
    {
        FlatSet<qint64> ids;
        QList<qint64> expected;
    };
    // Ids without a user are dropped: {5, 1, 9} gives {1, 5}. The id counts 0, 3, 2 and 4 differ,
    // so the trace below identifies the case.
    for (const Case& c : QList<Case>{{{}, {}}, {{5, 1, 9}, {1, 5}}, {{4, 6}, {}}, {{1, 2, 3, 5}, {1, 2, 3, 5}}}) {
        SCOPED_TRACE(c.ids.size());
        EXPECT_EQ(idsOf(set.usersByUserIds(c.ids)), c.expected);
    }
    EXPECT_EQ(set.usersByUserIds({3}).findByUserId(3).userName(), QStringLiteral("c"));

    EXPECT_EQ(idsOf(set.usersByAdminRole(true)), (QList<qint64>{1, 3}));
    EXPECT_EQ(idsOf(set.usersByAdminRole(false)), (QList<qint64>{2, 5}));
    EXPECT_TRUE(UserSet({user(1), user(2)}).usersByAdminRole(true).isEmpty());
    EXPECT_TRUE(UserSet().usersByAdminRole(false).isEmpty());
}

TEST(UserSetTest, TextHoldsIdsOnly)
{
    EXPECT_EQ(UserSet({user(5, QStringLiteral("secretname")), user(-2), user(3)}).toString(),
              QStringLiteral("QString UserSet[-2, 3, 5]"));
    EXPECT_EQ(UserSet().toString(), QStringLiteral("QString UserSet[]"));
}

TEST(UserSetTest, CopiesAreIndependent)
{
    UserSet original({user(1), user(2)});
    UserSet copy = original;
    // Uses both an insert and a removal, since each of them must leave the original untouched even
    // if copies share data.
    copy.insert(user(3));
    copy.removeByUserId(1);
    EXPECT_EQ(idsOf(original), (QList<qint64>{1, 2}));
    EXPECT_EQ(idsOf(copy), (QList<qint64>{2, 3}));
}
