/*
 * Checks the user-to-room relation classes in layers: the stored bytes of the properties, the
 * single relation, the sorted set, and the bundle that holds one set plus an index by user and one
 * by room. The helpers at the top build records in one line and reduce sets to their key pairs, so
 * that contents and order are compared together. The bundle tests change a bundle and then check
 * that the full set and both indexes still agree, finally over 400 pseudo-random steps against a
 * plain std::map.
 */
#include "ArgList.h"
#include "ArgMap.h"
#include "LogCapture.h"
#include "TestUtil.h"
#include "UserToRoomRelationBundle.h"
#include "UserToRoomRelationSet.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <utility>

using test_support::hex;
using test_support::LogCapture;

namespace {

using Key = std::pair<qint64, qint64>;

// The four flags are positional, so two swapped arguments still compile. The order is moderator,
// archived, pinned, muted; the ReadsBlobs cases tie moderator to key 1, pinned to key 3 and muted
// to key 4 of the stored form.
UserToRoomRelationProperties props(bool moderator, bool archived, bool pinned, bool muted,
                                   const RoomPermissions& permissions = RoomPermissions())
{
    UserToRoomRelationProperties p;
    p.setModerator(moderator);
    p.setArchived(archived);
    p.setPinned(pinned);
    p.setNotificationsMuted(muted);
    p.setPersonalRoomPermissions(permissions);
    return p;
}

// A relation built here is never null, not even rel(0, 0); the null state comes only from the
// default constructor.
UserToRoomRelation rel(qint64 userId, qint64 roomId,
                       const UserToRoomRelationProperties& properties = UserToRoomRelationProperties())
{
    return UserToRoomRelation(userId, roomId, properties);
}

// Keeps the iteration order and drops the properties, so comparing the result checks order and
// duplicates as well as membership. Tests that care about properties compare whole relations
// instead.
QList<Key> keysOf(const UserToRoomRelationSet& set)
{
    QList<Key> keys;
    for (const UserToRoomRelation& r : set)
        keys.append({r.userId(), r.roomId()});
    return keys;
}

// One field of the stored form: Int16 key, then ByteArray holding the one-item list.
QByteArray field(qint16 key, const QByteArray& oneItemList)
{
    // The items follow one another without a count or header, so fields joined with + form a
    // complete field map. That is how the tests below assemble blobs by hand.
    ArgList list;
    list.appendInt16(key);
    list.appendByteArray(oneItemList);
    return list.data();
}

// One denied and one granted right, so the record differs from the default, in which each right is
// Inherited, and a reader that fell back to defaults would be noticed.
RoomPermissions somePermissions()
{
    RoomPermissions p;
    p.setCanShareScreen(PermissionState::Denied);
    p.setCanCreateIssues(PermissionState::Granted);
    return p;
}

// Every relation of the bundle stands equal in both indexes, the indexes hold nothing else and no
// index entry is empty.
void expectBundleConsistent(const UserToRoomRelationBundle& bundle)
{
    qsizetype inUserIndex = 0;
    for (auto it = bundle.userIdToRelations().cbegin(); it != bundle.userIdToRelations().cend(); ++it) {
        EXPECT_FALSE(it.value().isEmpty()) << "user " << it.key();
        for (const UserToRoomRelation& r : it.value())
            EXPECT_EQ(r.userId(), it.key());
        inUserIndex += it.value().size();
    }
    qsizetype inRoomIndex = 0;
    for (auto it = bundle.roomIdToRelations().cbegin(); it != bundle.roomIdToRelations().cend(); ++it) {
        EXPECT_FALSE(it.value().isEmpty()) << "room " << it.key();
        for (const UserToRoomRelation& r : it.value())
            EXPECT_EQ(r.roomId(), it.key());
        inRoomIndex += it.value().size();
    }
    // The sizes and the lookups below work together. The lookups show that each relation of the
    // full set is in both indexes with equal properties; equal totals then leave no room for an
    // extra, stale entry in either index. Dropping one half would let leftovers or missing
    // relations through.
    EXPECT_EQ(inUserIndex, bundle.all().size());
    EXPECT_EQ(inRoomIndex, bundle.all().size());
    for (const UserToRoomRelation& r : bundle.all()) {
        // A relation absent from the index comes back as a null record, which is unequal to r even
        // when the ids are 0, so this one comparison covers both absence and outdated properties.
        EXPECT_EQ(bundle.selectByUserId(r.userId()).findByUserIdAndRoomId(r.userId(), r.roomId()), r);
        EXPECT_EQ(bundle.selectByRoomId(r.roomId()).findByUserIdAndRoomId(r.userId(), r.roomId()), r);
    }
}

}  // namespace

TEST(UserToRoomRelationPropertiesTest, DefaultBlobHoldsAllFiveKeys)
{
    const QByteArray falseBool = hex("01 00");
    QByteArray permissions;
    // Each right takes 10 bytes: 3 for the Int16 key, 5 for the byte array's tag and length, 2 for
    // the Int8 item. The 25 rights therefore make 250 bytes. A right added to RoomPermissions
    // changes this loop bound and the sizes below.
    for (qint16 key = 1; key <= 25; ++key)
        permissions += field(key, hex("02 02"));  // Int8 Inherited
    ArgList permissionsItem;
    permissionsItem.appendByteArray(permissions);
    const QByteArray expected = field(1, falseBool) + field(2, falseBool) + field(3, falseBool) + field(4, falseBool)
        + field(5, permissionsItem.data());

    EXPECT_EQ(UserToRoomRelationProperties().toByteArray(), expected);
    // Four Bool fields of 10 bytes make 40. The fifth has 3 bytes of key, 5 of outer tag and
    // length, 5 of inner tag and length and 250 of rights, so 263, and 303 in total.
    EXPECT_EQ(expected.size(), 303);
    EXPECT_EQ(expected.left(10), hex("04 01 00 18 02 00 00 00 01 00"));
    // Offset 40 is where key 5 starts. The lengths are little-endian: FF is 255, the inner item
    // with its 5-byte head, and FA is 250, the rights alone.
    EXPECT_EQ(expected.mid(40, 13), hex("04 05 00 18 FF 00 00 00 18 FA 00 00 00"));
}

TEST(UserToRoomRelationPropertiesTest, ReadsBlobs)
{
    ArgList mistypedModerator;
    mistypedModerator.appendInt8(1);
    ArgList garbagePermissions;
    garbagePermissions.appendByteArray(hex("FF"));
    ArgList truePinned;
    truePinned.appendBool(true);
    ArgList trueBool;
    trueBool.appendBool(true);

    const UserToRoomRelationProperties all = props(true, true, true, true, somePermissions());
    struct Case
    {
        const char* name;
        QByteArray bytes;
        UserToRoomRelationProperties expected;
        QStringList criticals;
    };
    // Each field falls back on its own: a missing or mistyped one reads as its default, and the
    // others keep their values. If the map as a whole cannot be read, the result is the default
    // record. Neither case logs anything. Only a key 5 that has the right type but holds bytes
    // that are no field map logs one critical message, and moderator is still read beside it.
    const QList<Case> cases{
        {"empty bytes", QByteArray(), UserToRoomRelationProperties(), {}},
        {"no field map", hex("FF 00"), UserToRoomRelationProperties(), {}},
        {"cut-off field map", UserToRoomRelationProperties().toByteArray().chopped(1), UserToRoomRelationProperties(), {}},
        {"only pinned", field(3, truePinned.data()), props(false, false, true, false), {}},
        {"mistyped moderator", field(1, mistypedModerator.data()), UserToRoomRelationProperties(), {}},
        {"unknown key ignored", field(4, trueBool.data()) + field(9, trueBool.data()), props(false, false, false, true), {}},
        {"bad permissions item", field(1, trueBool.data()) + field(5, garbagePermissions.data()),
         props(true, false, false, false), {QStringLiteral("ArgMap::fromByteArray failed")}},
        {"defaults round trip", UserToRoomRelationProperties().toByteArray(), UserToRoomRelationProperties(), {}},
        {"everything set round trip", all.toByteArray(), all, {}},
        {"archived only round trip", props(false, true, false, false).toByteArray(), props(false, true, false, false), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Created anew for each case and before the call, so messages of one case are not counted
        // in the next.
        LogCapture log;
        const UserToRoomRelationProperties read = UserToRoomRelationProperties::fromByteArray(c.bytes);
        EXPECT_EQ(read.isModerator(), c.expected.isModerator());
        EXPECT_EQ(read.isArchived(), c.expected.isArchived());
        EXPECT_EQ(read.isPinned(), c.expected.isPinned());
        EXPECT_EQ(read.isNotificationsMuted(), c.expected.isNotificationsMuted());
        EXPECT_EQ(read.personalRoomPermissions(), c.expected.personalRoomPermissions());
        EXPECT_EQ(read, c.expected);
        EXPECT_EQ(log.messages(QtCriticalMsg), c.criticals);
        // Together with the line above, this rules out messages of any other level.
        EXPECT_EQ(log.count(), c.criticals.size());
    }
}

TEST(UserToRoomRelationPropertiesTest, Text)
{
    EXPECT_EQ(props(true, false, true, false, somePermissions()).toString(),
              QStringLiteral("QString UserToRoomRelationProperties[m_isModerator=true, m_isArchived=false, "
                             "m_isPinned=true, m_isNotificationsMuted=false, m_personalRoomPermissions=")
                  + somePermissions().toString() + QLatin1Char(']'));
}

TEST(UserToRoomRelationTest, NullAndFull)
{
    const UserToRoomRelation null;
    EXPECT_TRUE(null.isNull());
    EXPECT_EQ(null.userId(), 0);
    EXPECT_EQ(null.roomId(), 0);
    EXPECT_EQ(null.properties(), UserToRoomRelationProperties());
    EXPECT_EQ(null.toString(), QStringLiteral("QString UserToRoomRelation[Null]"));

    // Has the same ids and properties as the null relation, so only the null flag can make the two
    // unequal. An id of 0 must therefore not be used as a test for null.
    const UserToRoomRelation full = rel(0, 0);
    EXPECT_FALSE(full.isNull());
    EXPECT_NE(full, null);
    EXPECT_EQ(rel(7, -3, props(false, false, false, true)).roomId(), -3);
    EXPECT_TRUE(rel(7, -3, props(false, false, false, true)).properties().isNotificationsMuted());
}

TEST(UserToRoomRelationSetTest, SetFormByUserThenRoom)
{
    struct Case
    {
        const char* name;
        QList<UserToRoomRelation> input;
        QList<Key> expected;
    };
    // The order is by user id first and room id second, both compared as signed numbers: {1, 99}
    // comes before {2, 1}, and {1, -5} before {1, 5}.
    const QList<Case> cases{
        {"empty", {}, {}},
        {"duplicate pair", {rel(2, 10), rel(1, 20), rel(1, 10), rel(2, 10)}, {{1, 10}, {1, 20}, {2, 10}}},
        {"user id first", {rel(2, 1), rel(1, 99)}, {{1, 99}, {2, 1}}},
        {"signed ids", {rel(1, 5), rel(-1, 5), rel(1, -5)}, {{-1, 5}, {1, -5}, {1, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(keysOf(UserToRoomRelationSet(c.input)), c.expected);
    }
}

TEST(UserToRoomRelationSetTest, InsertReplacesOrAddsInOrder)
{
    struct Case
    {
        const char* name;
        Key inserted;
        QList<Key> expected;
    };
    const QList<Case> cases{
        {"before all", {0, 50}, {{0, 50}, {1, 10}, {1, 20}, {3, 5}}},
        {"same user, lower room", {1, 5}, {{1, 5}, {1, 10}, {1, 20}, {3, 5}}},
        {"between users", {2, 100}, {{1, 10}, {1, 20}, {2, 100}, {3, 5}}},
        {"same user as last, higher room", {3, 6}, {{1, 10}, {1, 20}, {3, 5}, {3, 6}}},
        {"after all", {4, 1}, {{1, 10}, {1, 20}, {3, 5}, {4, 1}}},
        {"present in middle", {1, 20}, {{1, 10}, {1, 20}, {3, 5}}},
        {"present at end", {3, 5}, {{1, 10}, {1, 20}, {3, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserToRoomRelationSet set({rel(1, 10), rel(1, 20), rel(3, 5)});
        // Muted is true here but false in the three starting relations, so for a pair already
        // present the lookup below succeeds only if the stored relation was replaced, not kept.
        const UserToRoomRelation inserted = rel(c.inserted.first, c.inserted.second, props(false, false, false, true));
        set.insert(inserted);
        EXPECT_EQ(keysOf(set), c.expected);
        EXPECT_EQ(set.findByUserIdAndRoomId(c.inserted.first, c.inserted.second), inserted);
    }
}

TEST(UserToRoomRelationSetTest, RemoveAndFind)
{
    UserToRoomRelationSet set({rel(1, 10), rel(1, 20, props(true, false, false, false)), rel(2, 10)});
    EXPECT_TRUE(set.findByUserIdAndRoomId(1, 20).properties().isModerator());

    // The misses differ: room 15 falls between two rooms of user 1, {2, 20} joins a known user
    // with a known room, {10, 1} is a present pair with its ids swapped, and {0, 0} equals the ids
    // of a null relation. Removing any of them must leave the set as it was.
    for (const Key& missing : QList<Key>{{1, 15}, {2, 20}, {10, 1}, {0, 0}}) {
        const UserToRoomRelation found = set.findByUserIdAndRoomId(missing.first, missing.second);
        EXPECT_TRUE(found.isNull());
        EXPECT_EQ(found.userId(), 0);
        EXPECT_EQ(found.roomId(), 0);
        set.removeByUserIdAndRoomId(missing.first, missing.second);
        EXPECT_EQ(keysOf(set), (QList<Key>{{1, 10}, {1, 20}, {2, 10}}));
    }

    set.removeByUserIdAndRoomId(1, 20);
    EXPECT_EQ(keysOf(set), (QList<Key>{{1, 10}, {2, 10}}));
    EXPECT_TRUE(set.findByUserIdAndRoomId(1, 20).isNull());
    EXPECT_TRUE(UserToRoomRelationSet().findByUserIdAndRoomId(1, 10).isNull());
}

TEST(UserToRoomRelationSetTest, IdViews)
{
    const UserToRoomRelationSet set({rel(1, 20), rel(2, 10), rel(3, 20), rel(3, 30)});
    EXPECT_EQ(set.userIds(), (FlatSet<qint64>{1, 2, 3}));
    // Walking the set by user meets the rooms as 20, 10, 20, 30, so the room ids have to be sorted
    // and freed of duplicates separately. The user ids already come in order.
    EXPECT_EQ(set.roomIds(), (FlatSet<qint64>{10, 20, 30}));
    const QMap<qint64, FlatSet<qint64>> expected{{10, {2}}, {20, {1, 3}}, {30, {3}}};
    EXPECT_EQ(set.roomIdToUserIdsMap(), expected);

    const UserToRoomRelationSet empty;
    EXPECT_TRUE(empty.userIds().isEmpty());
    EXPECT_TRUE(empty.roomIds().isEmpty());
    EXPECT_TRUE(empty.roomIdToUserIdsMap().isEmpty());
}

TEST(UserToRoomRelationSetTest, Text)
{
    const UserToRoomRelationProperties p = props(false, false, true, false);
    // The relation of user 1 is printed first although it is passed second, so its properties text
    // fills %1. The two-argument arg() replaces both markers in one pass and does not scan the
    // inserted text again.
    EXPECT_EQ(UserToRoomRelationSet({rel(2, -10), rel(1, 20, p)}).toString(),
              QStringLiteral("QString UserToRoomRelationSet[1:20:%1, 2:-10:%2]")
                  .arg(p.toString(), UserToRoomRelationProperties().toString()));
    EXPECT_EQ(UserToRoomRelationSet().toString(), QStringLiteral("QString UserToRoomRelationSet[]"));
}

TEST(UserToRoomRelationBundleTest, BuildsIndexes)
{
    const UserToRoomRelationBundle bundle(UserToRoomRelationSet({rel(1, 10), rel(1, 20), rel(2, 10), rel(3, 30)}));
    expectBundleConsistent(bundle);
    EXPECT_EQ(bundle.all().size(), 4);
    // Four relations give three entries in each index, because user 1 and room 10 both occur
    // twice.
    EXPECT_EQ(bundle.userIdToRelations().size(), 3);
    EXPECT_EQ(bundle.roomIdToRelations().size(), 3);
    EXPECT_EQ(keysOf(bundle.selectByUserId(1)), (QList<Key>{{1, 10}, {1, 20}}));
    EXPECT_EQ(keysOf(bundle.selectByRoomId(10)), (QList<Key>{{1, 10}, {2, 10}}));
    EXPECT_TRUE(bundle.selectByUserId(4).isEmpty());
    EXPECT_TRUE(bundle.selectByRoomId(40).isEmpty());
    EXPECT_TRUE(UserToRoomRelationBundle(UserToRoomRelationSet()).userIdToRelations().isEmpty());
}

TEST(UserToRoomRelationBundleTest, RemovalDropsEmptyIndexEntries)
{
    UserToRoomRelationBundle bundle(UserToRoomRelationSet({rel(1, 10), rel(2, 10)}));

    bundle.removeByUserIdAndRoomId(1, 10);
    // The entry itself must go, not just become an empty set; contains() tells the two apart,
    // while selectByUserId() would return an empty set either way.
    EXPECT_FALSE(bundle.userIdToRelations().contains(1));
    ASSERT_TRUE(bundle.roomIdToRelations().contains(10));
    EXPECT_EQ(keysOf(bundle.roomIdToRelations().value(10)), (QList<Key>{{2, 10}}));
    expectBundleConsistent(bundle);

    bundle.removeByUserIdAndRoomId(2, 10);
    EXPECT_TRUE(bundle.all().isEmpty());
    EXPECT_TRUE(bundle.userIdToRelations().isEmpty());
    EXPECT_TRUE(bundle.roomIdToRelations().isEmpty());
}

TEST(UserToRoomRelationBundleTest, RemovingMissingRelationChangesNothing)
{
    UserToRoomRelationBundle bundle(UserToRoomRelationSet({rel(1, 10), rel(2, 20)}));
    // These are copies, since plain auto drops any reference. With references the comparisons in
    // the loop would hold the bundle against itself.
    const auto all = bundle.all();
    const auto byUser = bundle.userIdToRelations();
    const auto byRoom = bundle.roomIdToRelations();
    // Each misses in a different way: user known, room known, both known but not together, neither.
    for (const Key& missing : QList<Key>{{1, 30}, {3, 10}, {1, 20}, {9, 9}}) {
        bundle.removeByUserIdAndRoomId(missing.first, missing.second);
        EXPECT_EQ(bundle.all(), all);
        EXPECT_EQ(bundle.userIdToRelations(), byUser);
        EXPECT_EQ(bundle.roomIdToRelations(), byRoom);
    }
}

TEST(UserToRoomRelationBundleTest, InsertReplacesInAllThreePlaces)
{
    UserToRoomRelationBundle bundle(UserToRoomRelationSet({rel(1, 10), rel(2, 10)}));
    // Differs from the stored relation in the archived flag and the permissions, so an index that
    // kept the old record fails the comparison although its keys are right.
    const UserToRoomRelation changed = rel(1, 10, props(false, true, false, false, somePermissions()));
    bundle.insert(changed);
    EXPECT_EQ(bundle.all().size(), 2);
    EXPECT_EQ(bundle.all().findByUserIdAndRoomId(1, 10), changed);
    EXPECT_EQ(bundle.selectByUserId(1).findByUserIdAndRoomId(1, 10), changed);
    EXPECT_EQ(bundle.selectByRoomId(10).findByUserIdAndRoomId(1, 10), changed);

    bundle.insert(rel(5, 50));
    EXPECT_EQ(keysOf(bundle.selectByUserId(5)), (QList<Key>{{5, 50}}));
    EXPECT_EQ(keysOf(bundle.selectByRoomId(50)), (QList<Key>{{5, 50}}));
    expectBundleConsistent(bundle);

    // The first insert into a default-constructed bundle has to create the entry in both indexes.
    UserToRoomRelationBundle empty;
    empty.insert(rel(1, 1));
    EXPECT_EQ(keysOf(empty.all()), (QList<Key>{{1, 1}}));
    expectBundleConsistent(empty);
}

TEST(UserToRoomRelationBundleTest, SelectByRoomIdsIsInSetForm)
{
    const UserToRoomRelationBundle bundle(
        UserToRoomRelationSet({rel(2, 10), rel(1, 20), rel(3, 10), rel(1, 30), rel(4, 40)}));
    struct Case
    {
        FlatSet<qint64> roomIds;
        QList<Key> expected;
    };
    // Rooms 10 and 20 show why the groups of the room index cannot simply be joined: that would
    // give users 2, 3, 1, while the set form needs 1, 2, 3. Unknown ids such as 99 add nothing.
    const QList<Case> cases{
        {{10, 20}, {{1, 20}, {2, 10}, {3, 10}}},
        {{20, 30, 99}, {{1, 20}, {1, 30}}},
        {{99}, {}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.roomIds.size());
        EXPECT_EQ(keysOf(bundle.selectByRoomIds(c.roomIds)), c.expected);
    }
}

TEST(UserToRoomRelationBundleTest, RandomChangesKeepIndexesExact)
{
    // A reference map receives the same changes; the bundle must match it after every step.
    std::mt19937 random(20240611);
    // Six users and six rooms allow only 36 pairs, so 400 steps often hit a pair that is present
    // and exercise replacing and real removals. The loops below rely on the same ranges, 1 to 6
    // and 10 to 60.
    std::uniform_int_distribution<int> id(1, 6);
    std::uniform_int_distribution<int> action(0, 2);
    UserToRoomRelationBundle bundle;
    std::map<Key, UserToRoomRelation> model;
    for (int step = 0; step < 400; ++step) {
        const qint64 userId = id(random);
        const qint64 roomId = id(random) * 10;
        // One step in three on average removes; the rest insert.
        if (action(random) == 0) {
            bundle.removeByUserIdAndRoomId(userId, roomId);
            model.erase({userId, roomId});
        } else {
            // The flags vary with the step, so that inserting over a present pair usually changes
            // its properties too. Step 15, for example, sets moderator, archived and muted.
            const UserToRoomRelation r = rel(userId, roomId, props(step % 2, step % 3 == 0, false, step % 5 == 0));
            bundle.insert(r);
            model[{userId, roomId}] = r;
        }
        // std::map orders its pairs by user and then room, which is the set form, so its values
        // can be compared with the lists directly and without sorting.
        QList<UserToRoomRelation> expected;
        for (const auto& entry : model)
            expected.append(entry.second);
        ASSERT_EQ(bundle.all().list(), expected) << "step " << step;
        for (qint64 user = 1; user <= 6; ++user) {
            QList<UserToRoomRelation> ofUser;
            for (const UserToRoomRelation& r : expected)
                if (r.userId() == user)
                    ofUser.append(r);
            ASSERT_EQ(bundle.selectByUserId(user).list(), ofUser) << "step " << step;
            ASSERT_EQ(bundle.userIdToRelations().contains(user), !ofUser.isEmpty()) << "step " << step;
        }
        for (qint64 room = 10; room <= 60; room += 10) {
            QList<UserToRoomRelation> ofRoom;
            for (const UserToRoomRelation& r : expected)
                if (r.roomId() == room)
                    ofRoom.append(r);
            ASSERT_EQ(bundle.selectByRoomId(room).list(), ofRoom) << "step " << step;
            // An index entry must exist exactly while the room has relations, which catches empty
            // sets left behind by a removal.
            ASSERT_EQ(bundle.roomIdToRelations().contains(room), !ofRoom.isEmpty()) << "step " << step;
        }
    }
}

TEST(UserToRoomRelationBundleTest, Text)
{
    // The text gives only the number of relations, not the relations themselves.
    EXPECT_EQ(UserToRoomRelationBundle(UserToRoomRelationSet({rel(1, 10), rel(2, 10), rel(2, 20)})).toString(),
              QStringLiteral("QString UserToRoomRelationBundle[m_all.size()=3]"));
    EXPECT_EQ(UserToRoomRelationBundle().toString(), QStringLiteral("QString UserToRoomRelationBundle[m_all.size()=0]"));
}
