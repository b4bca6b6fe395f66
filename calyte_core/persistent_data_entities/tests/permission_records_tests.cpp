/*
 * Checks how the global and room permission records are built, stored as bytes, read back and
 * printed. A stored record is a run of ten-byte pairs of key and state; global records also have
 * an older form that starts with two Bools. The field tables from the shared header drive the
 * loops, tying each key to its getter and setter, and storedPair() builds the bytes independently
 * of the writer. The readers are tested in two variants, one that reports success and fills an
 * output and one that returns defaults on failure; the last test feeds such defaults into the
 * permission chains.
 */
#include "ArgMap.h"
#include "GlobalPermissionsChain.h"
#include "LogCapture.h"
#include "RoomPermissionsChain.h"
#include "TestUtil.h"
#include "permission_test_fields.h"

#include <gtest/gtest.h>

using test_support::hex;

namespace {

constexpr PermissionState::Value D = PermissionState::Denied;
constexpr PermissionState::Value G = PermissionState::Granted;
constexpr PermissionState::Value I = PermissionState::Inherited;

// One stored pair: Int16 key, ByteArray of a one-item list holding the Int8 state.
QByteArray storedPair(int key, int state)
{
    // The layout is type byte 04 and a two-byte key, low byte first, then type byte 18 with a
    // four-byte length of 2, and finally type byte 02 with the state. Only the low key byte is
    // patched, so keys must lie in 0 to 255: key 19 with state 0 gives 04 13 00 18 02 00 00 00 02
    // 00.
    QByteArray pair = hex("04 00 00 18 02 00 00 00 02 00");
    pair[1] = char(key);
    pair[9] = char(state);
    return pair;
}

// Bytes that don't parse as a value list at all, in contrast to the next constant, which is a
// well-formed item but neither a key and value pair nor the two Bools of the older form.
const QByteArray kNoArgList = hex("ff");
const QByteArray kSingleBool = hex("01 01");

// The arguments stand in key order, and neighbouring rights differ, so swapping two neighbours in
// the constructor, the writer or the reader would show.
GlobalPermissions mixedGlobal()
{
    return GlobalPermissions(G, D, I, G, D, I, G);
}

// The remainder of the key selects the state: key 1 is Granted, key 2 Inherited, key 3 Denied, and
// so on up to key 25, which is Granted.
RoomPermissions mixedRoom()
{
    RoomPermissions p;
    for (const auto& field : roomPermissionFields())
        field.set(&p, PermissionState::fromInt(field.key % 3));
    return p;
}

TEST(GlobalPermissionsTest, ConstructsAndSharesFixedRecords)
{
    // Repeats the arguments of mixedGlobal() as a list, so that each getter can be compared with
    // the constructor position that should fill it.
    const QList<PermissionState> states{G, D, I, G, D, I, G};
    const GlobalPermissions p = mixedGlobal();
    const auto& fields = globalPermissionFields();
    // An assertion rather than an expectation, because the loop below indexes states by field and
    // would run past its end if there were more than seven.
    ASSERT_EQ(fields.size(), 7);
    for (int i = 0; i < fields.size(); ++i) {
        SCOPED_TRACE(fields[i].name);
        EXPECT_EQ(fields[i].key, i + 1);
        EXPECT_EQ(fields[i].get(p), states[i]);
        EXPECT_EQ(fields[i].get(GlobalPermissions()), I);
        EXPECT_EQ(fields[i].get(GlobalPermissions::allGranted()), G);
        EXPECT_EQ(fields[i].get(GlobalPermissions::allDenied()), D);
    }
    // The addresses are compared, as callers may keep a reference to these records: each call has
    // to return the same object.
    EXPECT_EQ(&GlobalPermissions::allGranted(), &GlobalPermissions::allGranted());
    EXPECT_EQ(&GlobalPermissions::allDenied(), &GlobalPermissions::allDenied());
    // The two records differ in the last right alone, so the comparison has to reach the final
    // field.
    EXPECT_NE(p, GlobalPermissions(G, D, I, G, D, I, D));
}

TEST(GlobalPermissionsTest, WritesSeventyBytesAndReadsThemBack)
{
    // Seven pairs of ten bytes in ascending key order. The states in the last column read 1, 0, 2,
    // 1, 0, 2, 1, matching the constructor arguments of mixedGlobal(). Inherited rights are
    // written too, so the size does not depend on the content.
    EXPECT_EQ(mixedGlobal().toByteArray(),
              hex("04 01 00 18 02 00 00 00 02 01"
                  "04 02 00 18 02 00 00 00 02 00"
                  "04 03 00 18 02 00 00 00 02 02"
                  "04 04 00 18 02 00 00 00 02 01"
                  "04 05 00 18 02 00 00 00 02 00"
                  "04 06 00 18 02 00 00 00 02 02"
                  "04 07 00 18 02 00 00 00 02 01"));
    EXPECT_EQ(GlobalPermissions::allGranted().toByteArray().left(10), hex("04 01 00 18 02 00 00 00 02 01"));

    QList<GlobalPermissions> records{GlobalPermissions(), GlobalPermissions::allGranted(),
                                     GlobalPermissions::allDenied(), mixedGlobal()};
    // One right apart from the rest shows each field under its own key.
    for (const auto& field : globalPermissionFields()) {
        GlobalPermissions p;
        field.set(&p, D);
        records.append(p);
    }
    // Stays alive across the loop, so a message from any round trip makes the final count fail.
    test_support::LogCapture log;
    for (const GlobalPermissions& p : records) {
        SCOPED_TRACE(p.toString().toStdString());
        const QByteArray bytes = p.toByteArray();
        EXPECT_EQ(bytes.size(), 70);
        ArgMap map;
        ASSERT_TRUE(ArgMap::fromByteArray(bytes, &map));
        // The default -1 is not the number of any state, so a missing key cannot pass for a stored
        // one.
        for (const auto& field : globalPermissionFields())
            EXPECT_EQ(map.getInt8(field.key, qint8(-1)), qint8(field.get(p).value())) << field.name;
        // Starts from all denied, so that a right the reader fails to set shows up in the records
        // where it isn't Denied.
        GlobalPermissions read = GlobalPermissions::allDenied();
        EXPECT_TRUE(GlobalPermissions::fromByteArray(bytes, &read));
        EXPECT_EQ(read, p);
        EXPECT_EQ(GlobalPermissions::fromByteArray(bytes), p);
    }
    EXPECT_EQ(log.count(), 0);
}

TEST(GlobalPermissionsTest, ReadsBothStoredForms)
{
    GlobalPermissions onlyPasswordDenied;
    onlyPasswordDenied.setCanChangePassword(D);
    GlobalPermissions onlyPrivateRoomGranted;
    onlyPrivateRoomGranted.setCanCreatePrivateRoom(G);
    GlobalPermissions seeDetailsDenied;
    seeDetailsDenied.setCanSeeOtherUsersPropertiesPersonalDetails(D);

    struct Case
    {
        const char* what;
        QByteArray data;
        bool ok;
        // Also what the two-argument reader puts into its output when it succeeds.
        GlobalPermissions expected;  // what the one-argument reader gives
        QStringList log;
    };
    // In the older form the first Bool is the right to create private rooms and the second the one
    // for public rooms; the other five rights become Granted. 01 01 01 00 therefore gives Granted,
    // Denied and five times Granted, and further items after the two Bools are ignored. Missing
    // keys in the current form give Inherited instead, and so does empty data.
    const QList<Case> cases{
        {"empty", {}, true, GlobalPermissions(), {}},
        {"older form", hex("01 01 01 00"), true, GlobalPermissions(G, D, G, G, G, G, G), {}},
        {"older form with a further item", hex("01 01 01 00 06 05 00 00 00"), true,
         GlobalPermissions(G, D, G, G, G, G, G), {}},
        {"older form denying private rooms", hex("01 00 01 01"), true, GlobalPermissions(D, G, G, G, G, G, G), {}},
        {"only key 4", storedPair(4, 0), true, onlyPasswordDenied, {}},
        {"keys in any order, later duplicate wins", storedPair(3, 1) + storedPair(1, 0) + storedPair(3, 0), true,
         [] {
             // Key 3 comes first as Granted and again as Denied after key 1, so the last value
             // stored for it counts.
             GlobalPermissions p;
             p.setCanCreatePrivateRoom(D);
             p.setCanSeeOtherUsersPropertiesPersonalDetails(D);
             return p;
         }(),
         {}},
        {"number out of range", storedPair(1, 1) + storedPair(2, 7), true, onlyPrivateRoomGranted,
         {"Unexpected intValue: 7"}},
        {"negative number", storedPair(1, 1) + storedPair(2, 0xff), true, onlyPrivateRoomGranted,
         {"Unexpected intValue: -1"}},
        {"other item type under a key", storedPair(1, 1) + hex("04 02 00 18 05 00 00 00 06 00 00 00 00"), true,
         onlyPrivateRoomGranted, {}},
        {"unknown keys", hex("04 ff ff 18 02 00 00 00 01 01") + storedPair(3, 0) + storedPair(9, 1), true,
         seeDetailsDenied, {}},
        {"single Bool", kSingleBool, false, GlobalPermissions(), {"ArgMap::fromByteArray failed"}},
        {"Bool then Int8", hex("01 01 02 00"), false, GlobalPermissions(), {"ArgMap::fromByteArray failed"}},
        {"not a value list", kNoArgList, false, GlobalPermissions(), {"ArgMap::fromByteArray failed"}},
        {"value holding two items", hex("04 01 00 18 04 00 00 00 02 01 02 01"), false, GlobalPermissions(),
         {"ArgMap::fromByteArray failed"}},
        {"truncated record", mixedGlobal().toByteArray().chopped(1), false, GlobalPermissions(),
         {"ArgMap::fromByteArray failed"}},
    };
    // A bad state and a bad structure are treated differently. A number outside 0 to 2 is logged
    // and becomes Inherited, and an item of another type becomes Inherited without a message,
    // while the rest of the record is still read. If the pairs themselves cannot be parsed, the
    // whole record is refused.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test_support::LogCapture log;
        // The output starts with a value that none of the rows expects, which makes visible that a
        // failed read leaves it untouched.
        GlobalPermissions out = GlobalPermissions::allDenied();
        EXPECT_EQ(GlobalPermissions::fromByteArray(c.data, &out), c.ok);
        EXPECT_EQ(out, c.ok ? c.expected : GlobalPermissions::allDenied());
        // Has to be checked before the next read, which logs the same messages again into this
        // capture.
        EXPECT_EQ(log.messages(QtCriticalMsg), c.log);
        // Without an output to leave alone, this variant answers a failure with a default record,
        // in which all rights are Inherited.
        EXPECT_EQ(GlobalPermissions::fromByteArray(c.data), c.expected);
        // Written back, only the seven known keys remain.
        EXPECT_EQ(GlobalPermissions::fromByteArray(c.data).toByteArray(), c.expected.toByteArray());
    }
}

TEST(GlobalPermissionsTest, RecognisesOnlyTheOlderForm)
{
    struct Case
    {
        QByteArray data;
        bool isOlderForm;
    };
    // The form is recognised by two Bools at the start, whatever follows them. One Bool, or a Bool
    // followed by an Int8, is not enough, and neither is empty data, which fromByteArray()
    // nevertheless accepts as a default record.
    const QList<Case> cases{
        {hex("01 01 01 00"), true},
        {hex("01 00 01 00 1a 00 00 00 00"), true},
        {{}, false},
        {kSingleBool, false},
        {hex("01 01 02 00"), false},
        {storedPair(1, 1), false},
        {kNoArgList, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(test_support::toHex(c.data).toStdString());
        test_support::LogCapture log;
        // A refused record must leave the output as it was; mixedGlobal() holds all three states,
        // so overwriting it with one uniform state would be noticed.
        GlobalPermissions out = mixedGlobal();
        EXPECT_EQ(GlobalPermissions::tryFromOldByteArrayFormat(c.data, &out), c.isOlderForm);
        if (!c.isOlderForm) {
            EXPECT_EQ(out, mixedGlobal());
        }
        // A mismatch is an ordinary answer here, not an error, so nothing is logged even for bytes
        // that don't parse.
        EXPECT_EQ(log.count(), 0);
    }
}

TEST(GlobalPermissionsTest, DiagnosticText)
{
    // States are printed by name here, whereas the text of RoomPermissions prints their numbers.
    EXPECT_EQ(mixedGlobal().toString(),
              QStringLiteral("QString GlobalPermissions[m_canCreatePrivateRoom.name()=Granted, "
                             "m_canCreatePublicRoom.name()=Denied, "
                             "m_canSeeOtherUsersPropertiesPersonalDetails.name()=Inherited, "
                             "m_canChangePassword.name()=Granted, m_uiCanSeeTaskBoard.name()=Denied, "
                             "m_uiCanSeeMeetingBoard.name()=Inherited, "
                             "m_canRenewWebApiAccessToken.name()=Granted]"));
}

TEST(RoomPermissionsTest, ConstructsAndSharesFixedRecords)
{
    const auto& fields = roomPermissionFields();
    // The key check in the loop ties index i to key i + 1, so the table must hold exactly the 25
    // rights in key order.
    ASSERT_EQ(fields.size(), 25);
    // The repeating Granted, Inherited, Denied is the pattern mixedRoom() sets through the fields,
    // so the comparison after the loop checks constructor order against the setters.
    const RoomPermissions byConstructor(G, I, D, G, I, D, G, I, D, G, I, D, G, I, D, G, I, D, G, I, D, G, I, D, G);
    const RoomPermissions mixed = mixedRoom();
    for (int i = 0; i < fields.size(); ++i) {
        SCOPED_TRACE(fields[i].name);
        EXPECT_EQ(fields[i].key, i + 1);
        EXPECT_EQ(fields[i].get(byConstructor), PermissionState::fromInt((i + 1) % 3));
        EXPECT_EQ(fields[i].get(RoomPermissions()), I);
        EXPECT_EQ(fields[i].get(RoomPermissions::allGranted()), G);
        EXPECT_EQ(fields[i].get(RoomPermissions::allDenied()), D);
    }
    EXPECT_EQ(byConstructor, mixed);
    EXPECT_EQ(&RoomPermissions::allGranted(), &RoomPermissions::allGranted());
    EXPECT_EQ(&RoomPermissions::allDenied(), &RoomPermissions::allDenied());
}

TEST(RoomPermissionsTest, PicksMainThreadOrDiscussionRight)
{
    using Get = PermissionState (RoomPermissions::*)(bool) const;
    // The combined getter is overloaded by its bool argument, and the member pointer type selects
    // that overload. Each row pairs it with the two setters whose values it has to choose between.
    struct Case
    {
        const char* what;
        Get pair;
        void (RoomPermissions::*setMainThread)(const PermissionState&);
        void (RoomPermissions::*setDiscussion)(const PermissionState&);
    };
    const QList<Case> cases{
        {"send text messages", &RoomPermissions::canSendTextMessages,
         &RoomPermissions::setCanSendTextMessagesInMainThread, &RoomPermissions::setCanSendTextMessagesInDiscussion},
        {"edit or delete own text messages", &RoomPermissions::canEditOrDeleteOwnTextMessages,
         &RoomPermissions::setCanEditOrDeleteOwnTextMessagesInMainThread,
         &RoomPermissions::setCanEditOrDeleteOwnTextMessagesInDiscussion},
        {"attach or delete files", &RoomPermissions::canAttachOrDeleteFilesInOwnTextMessages,
         &RoomPermissions::setCanAttachOrDeleteFilesInOwnTextMessagesInMainThread,
         &RoomPermissions::setCanAttachOrDeleteFilesInOwnTextMessagesInDiscussion},
        {"send files", &RoomPermissions::canSendFilesIntoRoom, &RoomPermissions::setCanSendFilesIntoRoomInMainThread,
         &RoomPermissions::setCanSendFilesIntoRoomInDiscussion},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The two halves get opposite states, so a getter that picks the wrong one fails in both
        // checks: false selects the main thread, true the discussion.
        RoomPermissions p;
        (p.*c.setMainThread)(G);
        (p.*c.setDiscussion)(D);
        EXPECT_EQ((p.*c.pair)(false), G);
        EXPECT_EQ((p.*c.pair)(true), D);
    }
}

TEST(RoomPermissionsTest, WritesTwoHundredFiftyBytesAndReadsThemBack)
{
    QByteArray expectedMixed;
    // Builds the expected bytes from the key alone, without the field table: key 1 gets state 1,
    // key 2 state 2, key 3 state 0. With 25 pairs of ten bytes this makes 250.
    for (int key = 1; key <= 25; ++key)
        expectedMixed += storedPair(key, key % 3);
    EXPECT_EQ(mixedRoom().toByteArray(), expectedMixed);

    QList<RoomPermissions> records{RoomPermissions(), RoomPermissions::allGranted(), RoomPermissions::allDenied(),
                                   mixedRoom()};
    // Adds a record for each right with that right Denied and the rest Inherited. A key exchanged
    // between two rights would go unnoticed in records where all rights are equal, but not in
    // these.
    for (const auto& field : roomPermissionFields()) {
        RoomPermissions p;
        field.set(&p, D);
        records.append(p);
    }
    test_support::LogCapture log;
    for (const RoomPermissions& p : records) {
        SCOPED_TRACE(p.toString().toStdString());
        const QByteArray bytes = p.toByteArray();
        EXPECT_EQ(bytes.size(), 250);
        ArgMap map;
        ASSERT_TRUE(ArgMap::fromByteArray(bytes, &map));
        // Reads the bytes through ArgMap as well, which checks the stored key of each right apart
        // from the record's own reader. If writer and reader shared a wrong key, the round trip
        // alone would still succeed.
        for (const auto& field : roomPermissionFields())
            EXPECT_EQ(map.getInt8(field.key, qint8(-1)), qint8(field.get(p).value())) << field.name;
        // As with the global records, starting from all denied exposes rights that the reader
        // leaves unset.
        RoomPermissions read = RoomPermissions::allDenied();
        EXPECT_TRUE(RoomPermissions::fromByteArray(bytes, &read));
        EXPECT_EQ(read, p);
        EXPECT_EQ(RoomPermissions::fromByteArray(bytes), p);
    }
    EXPECT_EQ(log.count(), 0);
}

TEST(RoomPermissionsTest, ReadsStoredForm)
{
    RoomPermissions onlyNudgeDenied;
    onlyNudgeDenied.setCanSendNudge(D);
    RoomPermissions onlyFirstGranted;
    onlyFirstGranted.setCanSendTextMessagesInMainThread(G);
    RoomPermissions lastGranted;
    lastGranted.setUiCanSeeUserPresenceStatuses(G);

    struct Case
    {
        const char* what;
        QByteArray data;
        bool ok;
        RoomPermissions expected;
        QStringList log;
    };
    // State 3 is the first number past Inherited and is reported. The Bool under key 2 holds 0,
    // which would mean Denied if it were taken for a state, but the right stays Inherited. Keys 0
    // and 26 lie just outside the known range and are ignored, while key 25 between them is read.
    // A key stored with type byte 06 instead of 04 makes the whole record fail.
    const QList<Case> cases{
        {"empty", {}, true, RoomPermissions(), {}},
        {"only key 19", storedPair(19, 0), true, onlyNudgeDenied, {}},
        {"number out of range", storedPair(1, 1) + storedPair(2, 3), true, onlyFirstGranted,
         {"Unexpected intValue: 3"}},
        {"other item type under a key", storedPair(1, 1) + hex("04 02 00 18 02 00 00 00 01 00"), true,
         onlyFirstGranted, {}},
        {"unknown keys", storedPair(0, 0) + storedPair(25, 1) + storedPair(26, 0), true, lastGranted, {}},
        {"older global form is no room form", hex("01 01 01 00"), false, RoomPermissions(),
         {"ArgMap::fromByteArray failed"}},
        {"single Bool", kSingleBool, false, RoomPermissions(), {"ArgMap::fromByteArray failed"}},
        {"not a value list", kNoArgList, false, RoomPermissions(), {"ArgMap::fromByteArray failed"}},
        {"id not an Int16", hex("06 01 00 00 00 18 02 00 00 00 02 01"), false, RoomPermissions(),
         {"ArgMap::fromByteArray failed"}},
        {"truncated record", mixedRoom().toByteArray().chopped(3), false, RoomPermissions(),
         {"ArgMap::fromByteArray failed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test_support::LogCapture log;
        // None of the rows expects all denied, so a failed read that touched the output would be
        // seen.
        RoomPermissions out = RoomPermissions::allDenied();
        EXPECT_EQ(RoomPermissions::fromByteArray(c.data, &out), c.ok);
        EXPECT_EQ(out, c.ok ? c.expected : RoomPermissions::allDenied());
        EXPECT_EQ(log.messages(QtCriticalMsg), c.log);
        EXPECT_EQ(RoomPermissions::fromByteArray(c.data), c.expected);
        // Writing the result back gives a full record with the 25 known keys, even if the input
        // was empty, incomplete or had unknown keys.
        EXPECT_EQ(RoomPermissions::fromByteArray(c.data).toByteArray(), c.expected.toByteArray());
    }
}

TEST(RoomPermissionsTest, DiagnosticText)
{
    // A default record prints 2, the number of Inherited, for all 25 rights.
    EXPECT_EQ(RoomPermissions().toString(),
              QStringLiteral("QString RoomPermissions[m_canSendTextMessagesInMainThread=2, "
                             "m_canSendTextMessagesInDiscussion=2, m_canEditOrDeleteOwnTextMessagesInMainThread=2, "
                             "m_canEditOrDeleteOwnTextMessagesInDiscussion=2, "
                             "m_canAttachOrDeleteFilesInOwnTextMessagesInMainThread=2, "
                             "m_canAttachOrDeleteFilesInOwnTextMessagesInDiscussion=2, "
                             "m_canSendFilesIntoRoomInMainThread=2, m_canSendFilesIntoRoomInDiscussion=2, "
                             "m_canReactToTextMessagesWithEmojiInMainThread=2, "
                             "m_canReactToTextMessagesWithEmojiInDiscussion=2, "
                             "m_canChangePropertiesOfUnrelatedIssues=2, m_canRecordMeetings=2, m_canUseIntercom=2, "
                             "m_canIntercomListen=2, m_canIntercomTalk=2, m_canIntercomWatchVideo=2, "
                             "m_canIntercomStreamVideo=2, m_canShareScreen=2, m_canSendNudge=2, "
                             "m_uiCanSeeWhoReadTextMessageInMainThread=2, "
                             "m_uiCanSeeWhoReadTextMessageInDiscussion=2, m_uiCanSeeRoomSidebar=2, "
                             "m_canCreateIssues=2, m_canCreateMeetings=2, m_uiCanSeeUserPresenceStatuses=2]"));
    // The first three rights of mixedRoom() have the states 1, 2 and 0, which shows that each
    // number comes from its own field; the record above could not, as its numbers are all the
    // same.
    EXPECT_TRUE(mixedRoom().toString().startsWith(
        QStringLiteral("QString RoomPermissions[m_canSendTextMessagesInMainThread=1, "
                       "m_canSendTextMessagesInDiscussion=2, m_canEditOrDeleteOwnTextMessagesInMainThread=0, ")));
}

// A stored level that cannot be read is logged and counts as the record's defaults, so it never
// grants more than a level that says nothing.
TEST(PermissionRecordsTest, UnreadableLevelResolvesAsDefaults)
{
    // Covers bytes that don't parse, a lone Bool, a Bool followed by an Int8, and a room record
    // cut off by one byte. Both record types refuse all four, so the same data serves both loops.
    const QList<QByteArray> unreadable{kNoArgList, kSingleBool, hex("01 01 02 00"),
                                       mixedRoom().toByteArray().chopped(1)};
    for (const QByteArray& data : unreadable) {
        SCOPED_TRACE(test_support::toHex(data).toStdString());
        for (const GlobalPermissions& basic :
             {GlobalPermissions::allGranted(), GlobalPermissions::allDenied(), mixedGlobal()}) {
            test_support::LogCapture log;
            GlobalPermissionsChain chain;
            chain.append(basic);
            // The failed read returns a record with all rights Inherited, so the level adds
            // nothing and the result is the basic record itself, whichever states that holds.
            chain.append(GlobalPermissions::fromByteArray(data));
            EXPECT_EQ(chain.derivative(), basic);
            EXPECT_EQ(log.messages(QtCriticalMsg), QStringList{"ArgMap::fromByteArray failed"});
        }
        for (const RoomPermissions& basic :
             {RoomPermissions::allGranted(), RoomPermissions::allDenied(), mixedRoom()}) {
            test_support::LogCapture log;
            RoomPermissionsChain chain;
            chain.append(basic, false);
            // The unreadable record takes the place of a restricting room level. The flag is
            // passed separately from the data, so the level still restricts the one after it.
            chain.append(RoomPermissions::fromByteArray(data), true);
            chain.append(RoomPermissions::allGranted(), false);
            // The personal level grants everything, so the result need not equal the basic record;
            // a second chain with a default room level gives the value to compare with. With
            // allDenied() as the base, the restriction drops the personal grants and both chains
            // stay Denied.
            RoomPermissionsChain withDefaults;
            withDefaults.append(basic, false);
            withDefaults.append(RoomPermissions(), true);
            withDefaults.append(RoomPermissions::allGranted(), false);
            EXPECT_EQ(chain.derivative(), withDefaults.derivative());
            // One message per chain, as the data is read once; resolving the chain adds none.
            EXPECT_EQ(log.messages(QtCriticalMsg), QStringList{"ArgMap::fromByteArray failed"});
        }
    }
}

}  // namespace
