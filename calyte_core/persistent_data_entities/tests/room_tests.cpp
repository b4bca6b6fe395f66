/*
 * Checks the room records: the room type, the properties and their stored form, the room itself,
 * its picture and the sorted set of rooms. The helpers at the top build records with fixed values,
 * and single tests vary what matters to them. Reading stored properties is tested field by field,
 * because a damaged field must fall back to its default without taking the others with it. The set
 * tests rely on the room id alone as the key, with the whole record replaced on insert.
 */
#include "ArgMap.h"
#include "LogCapture.h"
#include "Room.h"
#include "RoomPicture.h"
#include "RoomSet.h"
#include "TestUtil.h"

#include <gtest/gtest.h>

using test_support::hex;
using test_support::LogCapture;

namespace {

// The relation tests have a helper of the same name with other rights; the unnamed namespace keeps
// the two apart if both are linked into one program.
RoomPermissions somePermissions()
{
    RoomPermissions permissions;
    permissions.setCanSendNudge(PermissionState::Denied);
    permissions.setCanShareScreen(PermissionState::Granted);
    return permissions;
}

// The parameters follow the stored keys 1 to 4. Note the unequal defaults: self-removal is true in
// a default record, the two other flags are false.
RoomProperties properties(const RoomPermissions& permissions, bool autoAdd, bool selfAdd, bool selfRemove)
{
    RoomProperties p;
    p.setSpecificRoomPermissions(permissions);
    p.setAutoAddNewUsersToThisRoom(autoAdd);
    p.setCanUserSelfAddToThisRoom(selfAdd);
    p.setCanUserSelfRemoveFromThisRoom(selfRemove);
    return p;
}

// Two calls with the same arguments give equal records, which lets tests compare a found room with
// a freshly built one.
Room room(qint64 id, const QString& name = QStringLiteral("Lobby"), qint64 lastModified = 200)
{
    return Room(id, RoomType::Public, name, properties(RoomPermissions(), true, false, true), 100, lastModified);
}

QList<qint64> idsOf(const RoomSet& set)
{
    QList<qint64> ids;
    for (const Room& r : set)
        ids.append(r.roomId());
    return ids;
}

}  // namespace

TEST(RoomTypeTest, FromIntNameAndAll)
{
    struct Case
    {
        int input;
        RoomType::Value expected;
        const char* name;
        bool logs;
    };
    // Only 0 and 1 are valid; other numbers become Private and log one critical message. 257
    // guards the order of work: cut to 8 bits it would be 1 and pass as Public, so the check must
    // see the full int.
    for (const Case& c : QList<Case>{{0, RoomType::Private, "Private", false},
                                     {1, RoomType::Public, "Public", false},
                                     {2, RoomType::Private, "Private", true},
                                     {-1, RoomType::Private, "Private", true},
                                     {257, RoomType::Private, "Private", true}}) {
        SCOPED_TRACE(c.input);
        LogCapture log;
        const RoomType type = RoomType::fromInt(c.input);
        EXPECT_EQ(type.value(), c.expected);
        EXPECT_EQ(type.name(), QLatin1String(c.name));
        const QStringList expectedLog =
            c.logs ? QStringList{QStringLiteral("Unexpected value: %1").arg(c.input)} : QStringList();
        EXPECT_EQ(log.messages(QtCriticalMsg), expectedLog);
        EXPECT_EQ(log.count(), expectedLog.size());
    }

    LogCapture log;
    // The cast gets past fromInt(), so name() meets a value it does not know and has to return the
    // number as text and log it.
    EXPECT_EQ(RoomType(static_cast<RoomType::Value>(-3)).name(), QStringLiteral("-3"));
    EXPECT_EQ(log.messages(QtCriticalMsg), QStringList{QStringLiteral("Unexpected m_value: \"-3\"")});

    EXPECT_EQ(RoomType::all().toList(), (QList<RoomType>{RoomType::Private, RoomType::Public}));
    // Equal addresses show that all() returns the same object on each call and does not build a
    // new one.
    EXPECT_EQ(&RoomType::all(), &RoomType::all());
}

TEST(RoomPropertiesTest, DefaultsAndStoredForm)
{
    const RoomProperties defaults;
    EXPECT_EQ(defaults.specificRoomPermissions(), RoomPermissions());
    EXPECT_FALSE(defaults.autoAddNewUsersToThisRoom());
    EXPECT_FALSE(defaults.canUserSelfAddToThisRoom());
    EXPECT_TRUE(defaults.canUserSelfRemoveFromThisRoom());

    // Every key is written, with its own item type, also when it holds the default.
    ArgMap map;
    ASSERT_TRUE(ArgMap::fromByteArray(defaults.toByteArray(), &map));
    QByteArray permissionBytes;
    ASSERT_TRUE(map.getByteArray(1, &permissionBytes));
    EXPECT_EQ(permissionBytes, RoomPermissions().toByteArray());
    for (const auto& [key, expected] : QList<std::pair<qint16, bool>>{{2, false}, {3, false}, {4, true}}) {
        SCOPED_TRACE(key);
        // Starts as the opposite of the expected value, so the comparison passes only if getBool()
        // really wrote to it.
        bool value = !expected;
        ASSERT_TRUE(map.getBool(key, &value));
        EXPECT_EQ(value, expected);
    }
    // Keys 5 and 0 lie just outside the range 1 to 4 in use.
    bool absent = true;
    EXPECT_FALSE(map.getBool(5, &absent));
    EXPECT_FALSE(map.getBool(0, &absent));
}

TEST(RoomPropertiesTest, RoundTrips)
{
    // Across the four records each flag is seen both true and false, and the permissions are
    // default, mixed, all granted and all denied.
    for (const RoomProperties& p : QList<RoomProperties>{
             RoomProperties(),
             properties(somePermissions(), true, false, true),
             properties(RoomPermissions::allGranted(), false, true, false),
             properties(RoomPermissions::allDenied(), true, true, false),
         }) {
        SCOPED_TRACE(p.toString().toStdString());
        EXPECT_EQ(RoomProperties::fromByteArray(p.toByteArray()), p);
    }
}

TEST(RoomPropertiesTest, MissingMistypedAndBrokenFieldsReadAsDefaults)
{
    auto mapWith = [](const std::function<void(ArgMap*)>& fill) {
        ArgMap map;
        fill(&map);
        return map.toByteArray();
    };
    // Differs from the default record in all four fields, so if any part of the truncated blob
    // were still read, the comparison with the defaults would fail.
    const QByteArray valid = properties(somePermissions(), true, true, false).toByteArray();
    struct Case
    {
        const char* what;
        QByteArray bytes;
        RoomProperties expected;
        bool logsPermissionFailure;
    };
    // The mistyped values are chosen to show if they were converted: Int8 0 under key 4 would turn
    // its default true into false, and Int32 1 under keys 2 and 3 would turn false into true. Only
    // a byte array under key 1 reaches the permissions reader, so the String there stays silent
    // while the bytes ff log a failure. In both cases the flag stored beside it is still read.
    const QList<Case> cases{
        {"empty bytes", QByteArray(), RoomProperties(), false},
        {"no value list", hex("ff"), RoomProperties(), false},
        {"truncated blob", valid.left(valid.size() - 1), RoomProperties(), false},
        {"odd item count", hex("01 01"), RoomProperties(), false},
        {"empty map", ArgMap().toByteArray(), RoomProperties(), false},
        {"only key 2", mapWith([](ArgMap* m) { m->insertBool(2, true); }),
         properties(RoomPermissions(), true, false, true), false},
        {"key 4 as Int8", mapWith([](ArgMap* m) { m->insertInt8(4, 0); }), RoomProperties(), false},
        {"keys 2 and 3 as Int32", mapWith([](ArgMap* m) {
             m->insertInt32(2, 1);
             m->insertInt32(3, 1);
         }),
         RoomProperties(), false},
        {"key 1 as String", mapWith([](ArgMap* m) {
             m->insertString(1, QStringLiteral("x"));
             m->insertBool(3, true);
         }),
         properties(RoomPermissions(), false, true, true), false},
        {"key 1 holding no field map", mapWith([](ArgMap* m) {
             m->insertByteArray(1, hex("ff"));
             m->insertBool(4, false);
         }),
         properties(RoomPermissions(), false, false, false), true},
        {"unknown key kept apart", mapWith([](ArgMap* m) {
             m->insertBool(2, true);
             m->insertBool(9, false);
         }),
         properties(RoomPermissions(), true, false, true), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        EXPECT_EQ(RoomProperties::fromByteArray(c.bytes), c.expected);
        const QStringList expectedLog =
            c.logsPermissionFailure ? QStringList{QStringLiteral("ArgMap::fromByteArray failed")} : QStringList();
        EXPECT_EQ(log.messages(), expectedLog);
    }
}

TEST(RoomTest, NullRecordAndConstruction)
{
    const Room null;
    EXPECT_TRUE(null.isNull());
    EXPECT_EQ(null.roomId(), 0);
    EXPECT_EQ(null.roomType(), RoomType::Private);
    // Asks for a null QString, which is stricter than an empty one.
    EXPECT_TRUE(null.roomName().isNull());
    EXPECT_EQ(null.properties(), RoomProperties());
    EXPECT_EQ(null.createdUtcMillis(), 0);
    EXPECT_EQ(null.lastModifiedUtcMillis(), 0);
    EXPECT_EQ(null.toString(), QStringLiteral("QString Room[Null]"));

    const RoomProperties p = properties(somePermissions(), true, false, false);
    // A negative id is an ordinary id and does not make the room null.
    const Room r(-5, RoomType::Public, QStringLiteral("Team"), p, 10, 20);
    EXPECT_FALSE(r.isNull());
    EXPECT_EQ(r.roomId(), -5);
    EXPECT_EQ(r.roomType(), RoomType::Public);
    EXPECT_EQ(r.roomName(), QStringLiteral("Team"));
    EXPECT_EQ(r.properties(), p);
    EXPECT_EQ(r.createdUtcMillis(), 10);
    EXPECT_EQ(r.lastModifiedUtcMillis(), 20);
    // Every value of a null room can also be a real room's: only the flag tells them apart.
    EXPECT_NE(Room(0, RoomType::Private, QString(), RoomProperties(), 0, 0), null);
}

TEST(RoomTest, Text)
{
    const RoomProperties p = properties(somePermissions(), true, false, true);
    const QString propertiesText = QStringLiteral("QString RoomProperties[m_specificRoomPermissions=")
        + somePermissions().toString()
        + QStringLiteral(", m_autoAddNewUsersToThisRoom=true, m_canUserSelfAddToThisRoom=false, "
                         "m_canUserSelfRemoveFromThisRoom=true]");
    EXPECT_EQ(p.toString(), propertiesText);
    EXPECT_EQ(Room(7, RoomType::Public, QStringLiteral("Team"), p, 10, 20).toString(),
              QStringLiteral("QString Room[m_roomId=7, m_roomType.name()=Public, m_roomName=Team, m_properties=")
                  + propertiesText + QStringLiteral(", m_createdUtcMillis=10, m_lastModifiedUtcMillis=20]"));
}

TEST(RoomPictureTest, RecordAndProperties)
{
    const RoomPicture null;
    EXPECT_TRUE(null.isNull());
    EXPECT_EQ(null.roomId(), 0);
    EXPECT_TRUE(null.imageData().isEmpty());
    EXPECT_EQ(null.toString(), QStringLiteral("QString RoomPicture[Null]"));

    // One mebibyte, 1048576 bytes, so a picture that printed its data instead of its size would be
    // obvious in the text below.
    const QByteArray image(1024 * 1024, '\x89');
    const RoomPicture picture(3, image, RoomPictureProperties(), 10, 20);
    EXPECT_FALSE(picture.isNull());
    EXPECT_EQ(picture.imageData(), image);
    // Equal pointers show that the record shares the image buffer through QByteArray's implicit
    // sharing. A deep copy would have equal contents but another address.
    EXPECT_EQ(picture.imageData().constData(), image.constData());
    EXPECT_EQ(picture.toString(),
              QStringLiteral("QString RoomPicture[m_roomId=3, m_imageData.size()=1048576, "
                             "m_properties=QString RoomPictureProperties[], m_createdUtcMillis=10, "
                             "m_lastModifiedUtcMillis=20]"));

    EXPECT_TRUE(RoomPictureProperties().toByteArray().isEmpty());
    // The properties have no fields yet, so whatever bytes are given, even a whole image, read as
    // the one possible value and log nothing.
    for (const QByteArray& bytes : {QByteArray(), hex("ff"), ArgMap().toByteArray(), image}) {
        LogCapture log;
        EXPECT_EQ(RoomPictureProperties::fromByteArray(bytes), RoomPictureProperties());
        EXPECT_EQ(log.count(), 0);
    }
}

TEST(RoomSetTest, SortedWithoutDuplicates)
{
    const RoomSet set({room(7), room(2), room(7), room(-4), room(9)});
    EXPECT_EQ(idsOf(set), (QList<qint64>{-4, 2, 7, 9}));
    EXPECT_EQ(set.roomIds(), (FlatSet<qint64>{-4, 2, 7, 9}));
    EXPECT_TRUE(RoomSet().roomIds().isEmpty());
}

TEST(RoomSetTest, InsertReplacesWholeRecordOrAddsInOrder)
{
    RoomSet set({room(2), room(5), room(8)});
    // Differs from room(5) in every field but the id, so a replacement that left one of them
    // untouched would fail the comparison.
    const Room changed(5, RoomType::Private, QStringLiteral("Renamed"), RoomProperties(), 1, 999);
    set.insert(changed);
    EXPECT_EQ(idsOf(set), (QList<qint64>{2, 5, 8}));
    EXPECT_EQ(set.findByRoomId(5), changed);

    // The ids go before the first room, after the last and between 5 and 8.
    for (const qint64 id : {1, 9, 6}) {
        set.insert(room(id));
    }
    EXPECT_EQ(idsOf(set), (QList<qint64>{1, 2, 5, 6, 8, 9}));
}

TEST(RoomSetTest, FindRemoveAndSelect)
{
    RoomSet set({room(2), room(5), room(8)});
    EXPECT_EQ(set.findByRoomId(8), room(8));
    // Misses before, between and after the stored ids. 0 is also the id of a null room, yet it is
    // simply not found.
    for (const qint64 absent : {0, 3, 9, -1}) {
        SCOPED_TRACE(absent);
        EXPECT_TRUE(set.findByRoomId(absent).isNull());
    }

    struct Case
    {
        FlatSet<qint64> wanted;
        QList<qint64> expected;
    };
    // The result is in ascending order however the ids were written, and unknown ids are skipped:
    // {1, 5, 9} finds only 5.
    for (const Case& c : QList<Case>{{{}, {}}, {{8, 2}, {2, 8}}, {{1, 5, 9}, {5}}, {{3, 4}, {}}}) {
        const RoomSet selected = set.roomsByRoomIds(c.wanted);
        EXPECT_EQ(idsOf(selected), c.expected);
        for (const Room& r : selected)
            EXPECT_EQ(r, set.findByRoomId(r.roomId()));
    }

    // A copy that later changes to set do not touch, needed to show that removing the absent id 4
    // changes nothing.
    const RoomSet before = set;
    set.removeByRoomId(4);
    EXPECT_EQ(set, before);
    set.removeByRoomId(5);
    EXPECT_EQ(idsOf(set), (QList<qint64>{2, 8}));
    EXPECT_TRUE(set.findByRoomId(5).isNull());
}

TEST(RoomSetTest, Text)
{
    EXPECT_EQ(RoomSet().toString(), QStringLiteral("QString RoomSet[]"));
    // Passed in reverse, so the expected text also shows that rooms are printed in id order.
    const RoomSet set({room(3), room(1)});
    EXPECT_EQ(set.toString(),
              QStringLiteral("QString RoomSet[") + room(1).toString() + QStringLiteral(", ") + room(3).toString()
                  + QLatin1Char(']'));
}
