/*
 * Checks how reactions to a text message are grouped, ordered, toggled and stored, by reducing the
 * container to plain groups of text and user ids and comparing these with literal expectations.
 * One helper makes those groups; another builds stored bytes through ArgList, so that reading can
 * be tested on input the container itself would not write. Reactions enter by toggling, which
 * stamps the current time, by inserting with a given time, or by reading bytes. Toggling drops
 * emptied groups and puts larger ones first, whereas reading and taking leave empty groups and the
 * group order alone.
 */
#include "ArgList.h"
#include "LogCapture.h"
#include "TestUtil.h"
#include "TextMessageUserReactions.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <gtest/gtest.h>

using test_support::LogCapture;

namespace {

// The three texts differ in width: X is one code point in two UTF-16 units, Y is two code points
// and Z is one ASCII letter, so code that treated a reaction as a single QChar would fail here.
const QString X = QStringLiteral("\U0001F44D");
const QString Y = QStringLiteral("\u2764\uFE0F");
const QString Z = QStringLiteral("z");

// A group as the tests compare it: its text and its users in group order.
struct Group
{
    QString text;
    QList<qint64> userIds;
    // The id lists compare position by position, so a wrong order of users fails as well as a
    // wrong set.
    bool operator==(const Group& other) const { return text == other.text && userIds == other.userIds; }
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Group.
// With it a failed comparison prints groups such as z:{7,8,} instead of raw bytes.
void PrintTo(const Group& group, std::ostream* os)
{
    *os << group.text.toStdString() << ":{";
    for (qint64 id : group.userIds)
        *os << id << ",";
    *os << "}";
}

QList<Group> groupsOf(const TextMessageUserReactions& reactions)
{
    QList<Group> groups;
    for (const TextMessageUserReactionList& list : reactions) {
        Group group{list.reactionText(), {}};
        for (const TextMessageUserReaction& r : list) {
            // A reaction carries its text itself besides standing in a group, and the two must
            // agree. The check is non-fatal, so the caller still gets the groups to compare.
            EXPECT_EQ(r.reactionText(), list.reactionText());
            group.userIds.append(r.userId());
        }
        groups.append(group);
    }
    return groups;
}

struct StoredReaction
{
    qint64 userId;
    qint64 time;
};

// The count is written as given and is not derived from the list, which lets a test store a group
// that claims more reactions than it holds.
struct StoredGroup
{
    QString text;
    qint32 count;
    QList<StoredReaction> reactions;
};

// Writes the group count, then for each group its text, its reaction count and an id and time per
// reaction. One group with one reaction thus fills indexes 0 to 4, which is how the indexes in the
// expected log entries below are found.
QByteArray storedForm(qint32 groupCount, const QList<StoredGroup>& groups)
{
    ArgList args;
    args.appendInt32(groupCount);
    for (const StoredGroup& group : groups) {
        args.appendString(group.text);
        args.appendInt32(group.count);
        for (const StoredReaction& r : group.reactions) {
            args.appendInt64(r.userId);
            args.appendInt64(r.time);
        }
    }
    return args.data();
}

// The consistent case: the group count is the real number of groups.
QByteArray storedForm(const QList<StoredGroup>& groups)
{
    return storedForm(static_cast<qint32>(groups.size()), groups);
}

}  // namespace

TEST(TextMessageReactionsTest, ToggleSequence)
{
    struct Step
    {
        qint64 userId;
        QString text;
        QList<Group> expected;
    };
    // Each expectation builds on the steps before it. Groups of equal size keep their earlier
    // order: when user 9 picks X, X grows to 2 and passes Y with 1 but stays behind Z, which also
    // has 2; user 10 then lifts X to 3 and to the front.
    const QList<Step> steps = {
        {5, X, {{X, {5}}}},
        {5, X, {}},                          // the same text again clears it
        {5, X, {{X, {5}}}},
        {5, Y, {{Y, {5}}}},                  // another text moves the user
        {-1, X, {{Y, {5}}}},                 // no such user
        {6, QString(), {{Y, {5}}}},          // clearing without a reaction
        {6, QStringLiteral(""), {{Y, {5}}}},
        {6, X, {{Y, {5}}, {X, {6}}}},
        {7, Z, {{Y, {5}}, {X, {6}}, {Z, {7}}}},
        {8, Z, {{Z, {7, 8}}, {Y, {5}}, {X, {6}}}},  // the largest group comes first
        {9, X, {{Z, {7, 8}}, {X, {6, 9}}, {Y, {5}}}},
        {10, X, {{X, {6, 9, 10}}, {Z, {7, 8}}, {Y, {5}}}},
        {5, QString(), {{X, {6, 9, 10}}, {Z, {7, 8}}}},  // an emptied group goes
        {8, X, {{X, {6, 9, 10, 8}}, {Z, {7}}}},
        {7, Z, {{X, {6, 9, 10, 8}}}},
    };
    TextMessageUserReactions reactions;
    for (int i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        const Step& step = steps.at(i);
        // The two clock readings enclose the toggle, so the time it stamps can be checked without
        // a replaceable clock.
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        reactions.toggleUserReaction(step.userId, step.text);
        const qint64 after = QDateTime::currentMSecsSinceEpoch();

        QList<Group> actual = groupsOf(reactions);
        QList<Group> expected = step.expected;
        // Reactions set within one millisecond may stand in either order.
        for (Group& g : actual)
            std::sort(g.userIds.begin(), g.userIds.end());
        for (Group& g : expected)
            std::sort(g.userIds.begin(), g.userIds.end());
        EXPECT_EQ(actual, expected);

        // The sorting above hid the real order inside the groups, so it is checked here on the
        // container itself.
        for (const TextMessageUserReactionList& group : reactions) {
            EXPECT_TRUE(std::is_sorted(group.cbegin(), group.cend(), ReactionOrderComparator()));
            for (const TextMessageUserReaction& r : group) {
                // Other users were stamped in earlier steps, so their times may lie before this
                // interval. After a step that clears a reaction nothing matches and no time is
                // checked.
                if (r.userId() == step.userId) {
                    EXPECT_GE(r.reactionUtcMillis(), before);
                    EXPECT_LE(r.reactionUtcMillis(), after);
                }
            }
        }
    }
    EXPECT_EQ(TextMessageUserReactions::fromByteArray(reactions.toByteArray()), reactions);
    // The last step left X with users 6, 9, 10 and 8; toggling the same text once more clears them
    // one by one.
    reactions.toggleUserReaction(6, X);
    reactions.toggleUserReaction(9, X);
    reactions.toggleUserReaction(10, X);
    reactions.toggleUserReaction(8, X);
    EXPECT_TRUE(reactions.isEmpty());
    // No reactions are stored as zero bytes, not as a group count of 0, although reading accepts
    // both.
    EXPECT_EQ(reactions.toByteArray(), QByteArray());
}

TEST(TextMessageReactionsTest, StoredGroupsKeepTheirOrderUntilTheNextToggle)
{
    // The sizes 0, 1 and 3 stand in the reverse of the order a toggle would give, so the test can
    // tell whether reading sorts groups.
    const QByteArray stored = storedForm({
        {Y, 0, {}},
        {X, 1, {{1, 10}}},
        {Z, 3, {{4, 40}, {2, 20}, {3, 30}}},
    });
    TextMessageUserReactions reactions = TextMessageUserReactions::fromByteArray(stored);
    // The group order survives, but the users of Z are sorted by time: 20, 30, 40 gives 2, 3, 4.
    // The empty group loses its text Y, since a group without reactions reports an empty one.
    EXPECT_EQ(groupsOf(reactions), (QList<Group>{{QString(), {}}, {X, {1}}, {Z, {2, 3, 4}}}));

    reactions.toggleUserReaction(7, Y);
    // The toggle removes the empty group and sorts by size. Y comes back behind X, which has the
    // same size, and not at its stored place in front.
    EXPECT_EQ(groupsOf(reactions), (QList<Group>{{Z, {2, 3, 4}}, {X, {1}}, {Y, {7}}}));

    reactions = TextMessageUserReactions::fromByteArray(stored);
    // User 1 was the only one in X, so this clears the group, and the stored empty group goes with
    // it.
    reactions.toggleUserReaction(1, X);
    EXPECT_EQ(groupsOf(reactions), (QList<Group>{{Z, {2, 3, 4}}}));
}

TEST(TextMessageReactionsTest, StoredFormRoundTripsByteForByte)
{
    TextMessageUserReactions reactions;
    reactions.insertReaction(TextMessageUserReaction(X, 5, 100));
    reactions.insertReaction(TextMessageUserReaction(Y, 6, 50));
    reactions.insertReaction(TextMessageUserReaction(X, 7, 90));
    reactions.insertReaction(TextMessageUserReaction(X, 8, 90));  // before 7: same time goes first
    // A reaction with a null text or a negative user id is ignored: neither this insert nor the
    // next adds a group.
    reactions.insertReaction(TextMessageUserReaction(QString(), 9, 1));
    reactions.insertReaction(TextMessageUserReaction(Z, -4, 1));
    EXPECT_EQ(groupsOf(reactions), (QList<Group>{{X, {8, 7, 5}}, {Y, {6}}}));

    const QByteArray expected = storedForm({{X, 3, {{8, 90}, {7, 90}, {5, 100}}}, {Y, 1, {{6, 50}}}});
    EXPECT_EQ(reactions.toByteArray(), expected);
    EXPECT_EQ(TextMessageUserReactions::fromByteArray(expected), reactions);

    // Time 10 is earlier than 90, so user 5 moves from the end of X to its front and is not listed
    // twice.
    reactions.insertReaction(TextMessageUserReaction(X, 5, 10));  // replaces user 5's reaction in place by time
    EXPECT_EQ(groupsOf(reactions), (QList<Group>{{X, {5, 8, 7}}, {Y, {6}}}));
}

TEST(TextMessageReactionsTest, ReadingTolerantCases)
{
    struct Case
    {
        const char* name;
        QByteArray bytes;
        QList<Group> expected;
    };
    // These inputs are accepted in part. A negative count is taken as no groups even though one
    // follows, and a dropped reaction still uses up its two items, so user 3 is read correctly
    // after user -1.
    const QList<Case> cases = {
        {"empty", QByteArray(), {}},
        {"no groups", storedForm(0, {}), {}},
        {"negative group count", storedForm(-5, {{X, 1, {{1, 1}}}}), {}},
        {"reaction of user -1 dropped", storedForm({{X, 2, {{-1, 5}, {3, 6}}}}), {{X, {3}}}},
        {"earlier time moves forward", storedForm({{X, 3, {{1, 30}, {2, 10}, {3, 20}}}}), {{X, {2, 3, 1}}}},
        {"empty group kept", storedForm({{X, 0, {}}}), {{QString(), {}}}},
        {"items after the groups ignored", storedForm(1, {{X, 1, {{1, 1}}}, {Y, 1, {{2, 2}}}}), {{X, {1}}}},
        {"groups not merged", storedForm({{X, 1, {{1, 1}}}, {X, 1, {{2, 2}}}}), {{X, {1}}, {X, {2}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_EQ(groupsOf(TextMessageUserReactions::fromByteArray(c.bytes)), c.expected);
        // Tolerated input must stay silent in the log, unlike the broken forms in the next test.
        EXPECT_EQ(log.count(), 0);
    }
}

TEST(TextMessageReactionsTest, BrokenStoredFormsGiveNoReactions)
{
    ArgList wrongCountType;
    wrongCountType.appendInt64(1);
    ArgList wrongTextType;
    wrongTextType.appendInt32(1);
    wrongTextType.appendInt32(1);
    wrongTextType.appendInt32(0);
    ArgList wrongIdType;
    wrongIdType.appendInt32(1);
    wrongIdType.appendString(X);
    wrongIdType.appendInt32(1);
    wrongIdType.appendInt32(5);
    wrongIdType.appendInt64(6);

    struct Case
    {
        const char* name;
        QByteArray bytes;
        QString expectedEntry;
    };
    // Any unreadable item discards the whole result, including groups already read. The index
    // names the first item that failed: for a group that says 3 and holds 2, items 0 to 2 are the
    // group count, text and reaction count, 3 to 6 the two reactions, and 7 is the missing third
    // user id.
    const QList<Case> cases = {
        {"not a value list", QByteArray(1, '\x01'), QStringLiteral("Cannot create ArgList from QByteArray")},
        {"count of another type", wrongCountType.data(), QStringLiteral("Cannot read qint32 by index 0")},
        {"text of another type", wrongTextType.data(), QStringLiteral("Cannot read QString by index 1")},
        {"user id of another type", wrongIdType.data(), QStringLiteral("Cannot read qint64 by index 3")},
        {"group says 3, holds 2", storedForm({{X, 3, {{1, 1}, {2, 2}}}}), QStringLiteral("Cannot read qint64 by index 7")},
        {"second group missing", storedForm(2, {{X, 1, {{1, 1}}}}), QStringLiteral("Cannot read QString by index 5")},
        {"hostile group count", storedForm(2147483647, {{X, 1, {{1, 1}}}}), QStringLiteral("Cannot read QString by index 5")},
        {"hostile reaction count", storedForm({{X, 2147483647, {{1, 1}}}}), QStringLiteral("Cannot read qint64 by index 5")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        QElapsedTimer timer;
        timer.start();
        EXPECT_TRUE(TextMessageUserReactions::fromByteArray(c.bytes).isEmpty());
        // Reading has to stop at the first missing item. Running through a count of 2147483647, or
        // reserving room for it, would not fit this limit.
        EXPECT_LT(timer.elapsed(), 1000);
        // Exactly one entry is expected, so a failed read must not be followed by further attempts
        // that log again.
        EXPECT_EQ(log.messages(QtCriticalMsg), QStringList{c.expectedEntry});
    }
}

TEST(TextMessageReactionsTest, RemoveTakeAndEquality)
{
    TextMessageUserReactions reactions;
    reactions.insertReaction(TextMessageUserReaction(X, 1, 10));
    reactions.insertReaction(TextMessageUserReaction(Y, 2, 20));
    reactions.insertReaction(TextMessageUserReaction(Y, 3, 30));

    EXPECT_FALSE(reactions.removeUserReaction(9));
    // A user without a reaction is no error: removing reports false and taking returns the null
    // reaction.
    EXPECT_EQ(reactions.takeReactionBy(9), TextMessageUserReaction::NullReaction);
    EXPECT_TRUE(reactions.takeReactionBy(9).isNull());

    EXPECT_EQ(reactions.takeReactionBy(1), TextMessageUserReaction(X, 1, 10));
    EXPECT_EQ(groupsOf(reactions), (QList<Group>{{QString(), {}}, {Y, {2, 3}}}));  // take leaves no tidying
    // Removing user 3 also tidies away the empty group that taking user 1's reaction left behind.
    EXPECT_TRUE(reactions.removeUserReaction(3));
    EXPECT_EQ(groupsOf(reactions), (QList<Group>{{Y, {2}}}));

    // All null reactions are equal; otherwise every field counts.
    EXPECT_EQ(TextMessageUserReaction(QString(), 4, 5), TextMessageUserReaction(X, -2, 0));
    EXPECT_NE(TextMessageUserReaction(X, 4, 5), TextMessageUserReaction(X, 4, 6));
    EXPECT_NE(TextMessageUserReaction(X, 4, 5), TextMessageUserReaction::NullReaction);

    TextMessageUserReactions other;
    other.insertReaction(TextMessageUserReaction(Y, 2, 20));
    // Equality depends on the present content and not on how it came about: one side had reactions
    // removed, the other never held them.
    EXPECT_EQ(reactions, other);
    other.insertReaction(TextMessageUserReaction(Y, 3, 30));
    EXPECT_NE(reactions, other);
}
