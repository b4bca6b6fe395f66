/*
 * Checks the messages that list, create, rename, clone, delete and clear rooms and set their
 * membership flags. Sample messages go through the shared round-trip check; hand-built bodies then
 * pin what each type accepts, what it logs and what its getters give after a rejection. Clearing
 * chat history gets the closest look, because it takes either an age or a time range and turns the
 * age into a range using the current time. The remaining tests cover refusals and text forms.
 */
#include "MessageRoundTrip.h"
#include "SerializerTestRecords.h"

#include <QDateTime>

#include <limits>

using namespace client_server_protocol;
using message_test::Body;
using message_test::wrongArgs;
using serializer_test::sampleRoom;
using test_support::LogCapture;

namespace {

// Users and rooms are listed out of order on purpose: the body tests expect 2, 5 and 7, 9 back,
// which shows that the sets sort.
const UserToRoomRelationSet kRelations(QList<UserToRoomRelation>{
    UserToRoomRelation(5, 7, UserToRoomRelationProperties()), UserToRoomRelation(2, 7, UserToRoomRelationProperties())});
const RoomSet kRooms(QList<Room>{sampleRoom(9), sampleRoom(7)});

// Shared cases for the three requests whose body is a request id, a room id and one flag. An
// absent flag rejects the message; it is not read as false.
template <typename Message>
void expectFlagBodies()
{
    // The same cases run for three types, so a failure needs the type name to be traceable.
    SCOPED_TRACE(Message().type().name().toStdString());
    message_test::expectBodyCases<Message>({
        {"set", Body().int32(7).int64(42).boolean(true), false,
         [](const Message& m) {
             EXPECT_EQ(m.roomId(), 42);
             // Each type names its flag differently, so the template checks the flag through the
             // bytes: the parsed message must write the same body again.
             EXPECT_TRUE(m.toArgs().data() == ArgList(Body().int32(7).int64(42).boolean(true)).data());
         },
         {}},
        {"an extra item", Body().int32(7).int64(42).boolean(false).int32(1), false, nullptr, {}},
        {"no flag", Body().int32(7).int64(42), true, nullptr,
         {wrongArgs(QStringLiteral("ArgList[Int32:7, Int64:42]"))}},
    });
}

}  // namespace

TEST(RoomMessagesTest, SamplesRoundTrip)
{
    // The create and clone responses appear both with a room id and with an error, as they have a
    // constructor for each. The clear-history samples give either an age or a range, with -1
    // standing for no age; 0 to 0 is a range of its own, distinct from the null range. The
    // accented room name checks text beyond ASCII.
    message_test::expectRoundTrips(
        RoomsByRoomIdsRequest(1, FlatSet<qint64>{9, 7}), RoomsByRoomIdsResponse(2, kRooms, kRelations),
        RoomsByRoomIdsResponse(3, RoomSet(), UserToRoomRelationSet()),
        CreatePublicRoomRequest(4, QStringLiteral("Général")), CreatePublicRoomResponse(5, 77),
        CreatePublicRoomResponse(6, ResponseError(QStringLiteral("exists"))), DeleteRoomRequest(7, 42),
        DeleteRoomResponse(8, ResponseError()), RenamePublicRoomRequest(9, 42, QStringLiteral("new")),
        RenamePublicRoomResponse(10, ResponseError(QStringLiteral("no"))), CreatePrivateRoomRequest(11, 5),
        CreatePrivateRoomResponse(12, 78), CreatePrivateRoomResponse(13, ResponseError(QStringLiteral("no"))),
        ClearChatHistoryRequest(14, 42, 3600000, TimeRange()), ClearChatHistoryRequest(15, 42, -1, TimeRange(0, 0)),
        ClearChatHistoryRequest(16, 42, -1, TimeRange(1000, 2000)), ClearChatHistoryResponse(17, ResponseError()),
        SetAutoAddNewUsersToRoomRequest(18, 42, true), SetAutoAddNewUsersToRoomResponse(19, ResponseError()),
        SetCanUsersSelfAddToRoomRequest(20, 42, true), SetCanUsersSelfAddToRoomResponse(21, ResponseError()),
        SetCanUsersSelfRemoveFromRoomRequest(22, 42, false), SetCanUsersSelfRemoveFromRoomResponse(23, ResponseError()),
        ClonePublicRoomRequest(24, 42, QStringLiteral("copy")), ClonePublicRoomResponse(25, 79),
        ClonePublicRoomResponse(26, ResponseError(QStringLiteral("no"))));
}

TEST(RoomMessagesTest, ClearChatHistoryBodiesNameAgeOrRange)
{
    // The age item decides how the rest is read. With 3600000 the following 5 and 9 are passed
    // over and the range stays null. With -1 both range items are required, and a body that ends
    // after the first one is rejected.
    message_test::expectBodyCases<ClearChatHistoryRequest>({
        {"an age: the range items are not taken", Body().int32(7).int64(42).int64(3600000).int64(5).int64(9), false,
         [](const ClearChatHistoryRequest& m) {
             EXPECT_EQ(m.roomId(), 42);
             EXPECT_EQ(m.topLevelTextMessageAgeInMillis(), 3600000);
             EXPECT_TRUE(m.topLevelTextMessageCreatedTimeRange().isNull());
         },
         {}},
        {"no age: 0 to 0 is a range", Body().int32(7).int64(42).int64(-1).int64(0).int64(0), false,
         [](const ClearChatHistoryRequest& m) {
             EXPECT_EQ(m.topLevelTextMessageAgeInMillis(), -1);
             EXPECT_EQ(m.topLevelTextMessageCreatedTimeRange(), TimeRange(0, 0));
             // With no age, the conversion gives back the stored range and does not depend on the
             // clock.
             EXPECT_EQ(m.toLocalTimeTopLevelTextMessageCreatedTimeRange(), TimeRange(0, 0));
         },
         {}},
        {"no range end", Body().int32(7).int64(42).int64(-1).int64(0), true,
         [](const ClearChatHistoryRequest& m) {
             // A rejected request has neither an age nor a range.
             EXPECT_EQ(m.topLevelTextMessageAgeInMillis(), -1);
             EXPECT_TRUE(m.topLevelTextMessageCreatedTimeRange().isNull());
         },
         {wrongArgs(QStringLiteral("ArgList[Int32:7, Int64:42, Int64:-1, Int64:0]"))}},
        {"an age of the wrong type", Body().int32(7).int64(42).int32(-1).int64(0).int64(0), true, nullptr,
         {wrongArgs(QStringLiteral("ArgList[Int32:7, Int64:42, Int32:-1, Int64:0, Int64:0]"))}},
    });
    // A null range goes out as 0 and 0.
    EXPECT_EQ(ClearChatHistoryRequest(7, 42, 5, TimeRange()).toArgs().data(),
              ArgList(Body().int32(7).int64(42).int64(5).int64(0).int64(0)).data());
}

TEST(RoomMessagesTest, ClearChatHistoryTimeRange)
{
    // Parsed from a body that also holds 5 and 9, to show that those items do not leak into the
    // computed range.
    const ClearChatHistoryRequest byAge =
        ClearChatHistoryRequest::fromArgs(Body().int32(7).int64(42).int64(3600000).int64(5).int64(9));
    {
        // The block ends this capture before the cases below start their own.
        LogCapture log;
        // The method reads the clock itself, so the exact end is unknown. Reading the time before
        // and after the call brackets it.
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        const TimeRange range = byAge.toLocalTimeTopLevelTextMessageCreatedTimeRange();
        const qint64 after = QDateTime::currentMSecsSinceEpoch();
        EXPECT_FALSE(range.isNull());
        // An age selects messages older than itself: the range runs from 0 to now minus the age.
        // At 1700000000000 an age of 3600000, one hour, would end the range at 1699996400000.
        EXPECT_EQ(range.fromUtcInMillis(), 0);
        EXPECT_GE(range.toUtcInMillis(), before - 3600000);
        EXPECT_LE(range.toUtcInMillis(), after - 3600000);
        EXPECT_EQ(log.messages(), QStringList());
    }

    struct Case
    {
        const char* what;
        // Built with the constructor, which accepts combinations that a parsed body does not
        // produce, such as an age together with a range.
        ClearChatHistoryRequest request;
        TimeRange expected;
        QStringList log;
    };
    // A null request gives a null range silently. Having neither source, or both, also gives a
    // null range but logs why; with both, the method does not pick one. For the lowest qint64 as
    // age, now minus the age would overflow, so the end stops at the highest qint64.
    const Case cases[] = {
        {"a null request", ClearChatHistoryRequest(), TimeRange(), {}},
        {"neither", ClearChatHistoryRequest(7, 42, -1, TimeRange()), TimeRange(), {QStringLiteral("No source of truth")}},
        {"the range", ClearChatHistoryRequest(7, 42, -1, TimeRange(1000, 2000)), TimeRange(1000, 2000), {}},
        {"both", ClearChatHistoryRequest(7, 42, 5, TimeRange(1000, 2000)), TimeRange(),
         {QStringLiteral("Two different sources of truth")}},
        {"an age below any time saturates", ClearChatHistoryRequest(7, 42, std::numeric_limits<qint64>::min(), TimeRange()),
         TimeRange(0, std::numeric_limits<qint64>::max()), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One capture per case, so a line logged by one case cannot satisfy another.
        LogCapture caseLog;
        EXPECT_EQ(c.request.toLocalTimeTopLevelTextMessageCreatedTimeRange(), c.expected);
        EXPECT_EQ(caseLog.messages(), c.log);
    }
}

TEST(RoomMessagesTest, CreatedRoomIdBodies)
{
    // This response treats the room id as optional: if it is absent or not an int64, the message
    // is kept, nothing is logged and the id is -1. The error item is required, though, and an
    // int64 in its place rejects the body.
    message_test::expectBodyCases<CreatePrivateRoomResponse>({
        {"no room id: -1", Body().int32(7).bytes(QByteArray()), false,
         [](const CreatePrivateRoomResponse& m) {
             EXPECT_EQ(m.requestId(), 7);
             EXPECT_FALSE(m.error().hasError());
             // No error does not guarantee a room id, so a caller has to check for -1 as well.
             EXPECT_EQ(m.createdRoomId(), -1);
         },
         {}},
        {"a room id of another type: -1", Body().int32(7).bytes(QByteArray()).int32(5), false,
         [](const CreatePrivateRoomResponse& m) { EXPECT_EQ(m.createdRoomId(), -1); }, {}},
        {"a room id", Body().int32(7).bytes(QByteArray()).int64(5).int32(0), false,
         [](const CreatePrivateRoomResponse& m) { EXPECT_EQ(m.createdRoomId(), 5); }, {}},
        {"no error item", Body().int32(7).int64(5), true,
         [](const CreatePrivateRoomResponse& m) { EXPECT_EQ(m.createdRoomId(), -1); },
         {wrongArgs(QStringLiteral("ArgList[Int32:7, Int64:5]"))}},
    });
    // Unlike the private form above, the public one requires the room id and rejects a body
    // without it. The clone response below follows the same rule.
    message_test::expectBodyCases<CreatePublicRoomResponse>({
        {"no room id", Body().int32(7).bytes(QByteArray()), true,
         [](const CreatePublicRoomResponse& m) { EXPECT_EQ(m.createdRoomId(), -1); },
         {wrongArgs(QStringLiteral("ArgList[Int32:7, ByteArray(0)[]]"))}},
        {"a room id of another type", Body().int32(7).bytes(QByteArray()).int32(5), true, nullptr,
         {wrongArgs(QStringLiteral("ArgList[Int32:7, ByteArray(0)[], Int32:5]"))}},
    });
    message_test::expectBodyCases<ClonePublicRoomResponse>({
        {"no room id", Body().int32(7).bytes(QByteArray()), true, nullptr,
         {wrongArgs(QStringLiteral("ArgList[Int32:7, ByteArray(0)[]]"))}},
    });
}

TEST(RoomMessagesTest, RoomsByRoomIdsBodies)
{
    // The ids become a sorted set: 5, 3, 5 is read as 3, 5. A list of 16-bit numbers is rejected,
    // not widened.
    message_test::expectBodyCases<RoomsByRoomIdsRequest>({
        {"ids sorted, repeats dropped", Body().int32(7).int64List({5, 3, 5}), false,
         [](const RoomsByRoomIdsRequest& m) {
             EXPECT_EQ(m.roomIds().toList(), (QList<qint64>{3, 5}));
             EXPECT_EQ(m.toString(), QStringLiteral("RoomsByRoomIdsRequest[requestId()=7, m_roomIds={3,5}]"));
         },
         {}},
        {"ids of the wrong type", Body().int32(7).int16List({5}), true, nullptr,
         {wrongArgs(QStringLiteral("ArgList[Int32:7, Int16List(1)[5]]"))}},
    });

    // A list holding one int64, where the room reader expects a byte array at index 0. It takes 9
    // bytes and serves as the unreadable item for both rooms and relations.
    ArgList notARoom;
    notARoom.appendInt64(1);
    const QByteArray badRooms = notARoom.data();
    // Written by the same serializers as real content, so the valid case does not depend on a
    // hand-made byte layout.
    const QByteArray rooms = client_server_protocol_impl::RoomSerializer::toByteArray(kRooms);
    const QByteArray relations = client_server_protocol_impl::NetworkMessageUtil::toByteArray(kRelations.list());
    // An empty item means an empty set, while an absent item rejects the response. An unreadable
    // item logs its own line first and then the whole list; the wording of that first line differs
    // between rooms and relations.
    message_test::expectBodyCases<RoomsByRoomIdsResponse>({
        {"both empty: empty sets", Body().int32(7).bytes(QByteArray()).bytes(QByteArray()), false,
         [](const RoomsByRoomIdsResponse& m) {
             EXPECT_TRUE(m.rooms().isEmpty());
             EXPECT_TRUE(m.userToRoomRelations().list().isEmpty());
         },
         {}},
        {"rooms and relations, sorted", Body().int32(7).bytes(rooms).bytes(relations), false,
         [](const RoomsByRoomIdsResponse& m) {
             // The rooms were given as 9, 7 and the relations as users 5, 2.
             EXPECT_EQ(m.rooms().roomIds().toList(), (QList<qint64>{7, 9}));
             EXPECT_EQ(m.userToRoomRelations().userIds().toList(), (QList<qint64>{2, 5}));
         },
         {}},
        {"an unreadable room list", Body().int32(7).bytes(badRooms).bytes(QByteArray()), true, nullptr,
         {QStringLiteral("\"Cannot read QByteArray by index 0\""),
          wrongArgs(QStringLiteral("ArgList[Int32:7, ByteArray(9)[8, 1, 0 .. 0, 0, 0], ByteArray(0)[]]"))}},
        {"an unreadable relation list", Body().int32(7).bytes(QByteArray()).bytes(badRooms), true, nullptr,
         {QStringLiteral("Wrong args: \"ArgList[Int64:1]\""),
          wrongArgs(QStringLiteral("ArgList[Int32:7, ByteArray(0)[], ByteArray(9)[8, 1, 0 .. 0, 0, 0]]"))}},
        {"no relations", Body().int32(7).bytes(QByteArray()), true, nullptr,
         {wrongArgs(QStringLiteral("ArgList[Int32:7, ByteArray(0)[]]"))}},
    });
}

TEST(RoomMessagesTest, RequestBodies)
{
    // A rejected delete request gives room id 0, not the -1 that the room picture requests use, so
    // the two defaults are not interchangeable.
    message_test::expectBodyCases<DeleteRoomRequest>({
        {"an extra item", Body().int32(7).int64(42).boolean(true), false,
         [](const DeleteRoomRequest& m) { EXPECT_EQ(m.roomId(), 42); }, {}},
        {"a room id of the wrong type", Body().int32(7).int32(42), true,
         [](const DeleteRoomRequest& m) { EXPECT_EQ(m.roomId(), 0); },
         {wrongArgs(QStringLiteral("ArgList[Int32:7, Int32:42]"))}},
    });
    message_test::expectBodyCases<RenamePublicRoomRequest>({
        {"no name", Body().int32(7).int64(42), true, nullptr, {wrongArgs(QStringLiteral("ArgList[Int32:7, Int64:42]"))}},
    });
    // Items are read by position and type. The same two values in the other order are rejected.
    message_test::expectBodyCases<ClonePublicRoomRequest>({
        {"room and name", Body().int32(7).int64(42).string(QStringLiteral("copy")), false,
         [](const ClonePublicRoomRequest& m) {
             EXPECT_EQ(m.roomIdToBeCloned(), 42);
             EXPECT_EQ(m.clonedRoomName(), QStringLiteral("copy"));
         },
         {}},
        {"the name first", Body().int32(7).string(QStringLiteral("copy")).int64(42), true, nullptr,
         {wrongArgs(QStringLiteral("ArgList[Int32:7, String[copy], Int64:42]"))}},
    });
    message_test::expectBodyCases<CreatePublicRoomRequest>({
        {"no name", Body().int32(7), true, nullptr, {wrongArgs(QStringLiteral("ArgList[Int32:7]"))}},
    });
    // Each flag type runs through the same three bodies.
    expectFlagBodies<SetAutoAddNewUsersToRoomRequest>();
    expectFlagBodies<SetCanUsersSelfAddToRoomRequest>();
    expectFlagBodies<SetCanUsersSelfRemoveFromRoomRequest>();
}

// The refusable requests get their response with the error on the wire; the created room id
// of an error form is -1.
TEST(RoomMessagesTest, ErrorResponses)
{
    const ResponseError error(QStringLiteral("refused"));
    // Create refusals carry an extra -1 after the error, because the public create response
    // rejects a body without a room id. Delete and rename refusals end with the error.
    message_test::expectErrorResponses(
        error, {
                   {NetworkMessageType::CreatePublicRoomRequest, Body().int32(17).bytes(error.toByteArray()).int64(-1)},
                   {NetworkMessageType::DeleteRoomRequest, Body().int32(17).bytes(error.toByteArray())},
                   {NetworkMessageType::RenamePublicRoomRequest, Body().int32(17).bytes(error.toByteArray())},
                   {NetworkMessageType::CreatePrivateRoomRequest, Body().int32(17).bytes(error.toByteArray()).int64(-1)},
               });
    // The clone request is not in the list above, so its error form is checked directly on the
    // response.
    EXPECT_EQ(ClonePublicRoomResponse(17, error).createdRoomId(), -1);
    EXPECT_EQ(ClonePublicRoomResponse().createdRoomId(), -1);
    // The default must be -1, the value that stands for no age, or a default request would look as
    // if it named one.
    EXPECT_EQ(ClearChatHistoryRequest().topLevelTextMessageAgeInMillis(), -1);
}

TEST(RoomMessagesTest, Texts)
{
    const QString ok = QStringLiteral("m_error=ResponseError[m_errorCode=0, m_errorText=]");
    // Several requests here leave the request id out of their text, while their responses print
    // it. The clear-history text shows only the range, so a request made with age 5 prints the
    // null range and no age. Responses with a created room id still print -1 after Null.
    message_test::expectTexts({
        {RoomsByRoomIdsResponse(2, kRooms, kRelations).toString(),
         "RoomsByRoomIdsResponse[m_requestId=2, " + ok + ", m_rooms=" + kRooms.toString()
             + ", m_userToRoomRelations=" + kRelations.toString() + "]"},
        {CreatePublicRoomRequest(4, QStringLiteral("Général")).toString(), "CreatePublicRoomRequest[m_roomName=Général]"},
        {CreatePublicRoomResponse(5, 77).toString(), "CreatePublicRoomResponse[m_requestId=5, " + ok + ", m_createdRoomId=77]"},
        {CreatePrivateRoomResponse(6, ResponseError(QStringLiteral("no"))).toString(),
         "CreatePrivateRoomResponse[m_requestId=6, m_error=ResponseError[m_errorCode=1, m_errorText=no], m_createdRoomId=-1]"},
        {ClonePublicRoomResponse().toString(), "ClonePublicRoomResponse[Null, m_createdRoomId=-1]"},
        {DeleteRoomRequest(7, 42).toString(), "DeleteRoomRequest[m_roomId=42]"},
        {DeleteRoomRequest().toString(), "DeleteRoomRequest[Null]"},
        {DeleteRoomResponse().toString(), "DeleteRoomResponse[Null]"},
        {DeleteRoomResponse(8, ResponseError()).toString(), "DeleteRoomResponse[m_requestId=8, " + ok + "]"},
        {RenamePublicRoomRequest(9, 42, QStringLiteral("new")).toString(),
         "RenamePublicRoomRequest[m_roomId=42, m_roomName=new]"},
        {CreatePrivateRoomRequest(11, 5).toString(), "CreatePrivateRoomRequest[m_userId=5]"},
        {ClearChatHistoryRequest(14, 42, -1, TimeRange(0, 86400000)).toString(),
         "ClearChatHistoryRequest[m_roomId=42, m_topLevelTextMessageCreatedTimeRange=" + TimeRange(0, 86400000).toString()
             + "]"},
        {ClearChatHistoryRequest(14, 42, 5, TimeRange()).toString(),
         "ClearChatHistoryRequest[m_roomId=42, m_topLevelTextMessageCreatedTimeRange=" + TimeRange().toString() + "]"},
        {SetAutoAddNewUsersToRoomRequest(18, 42, true).toString(),
         "SetAutoAddNewUsersToRoomRequest[m_roomId=42, m_autoAddNewUsersToRoom=true]"},
        {SetCanUsersSelfAddToRoomRequest(20, 42, false).toString(),
         "SetCanUsersSelfAddToRoomRequest[m_roomId=42, m_canUsersSelfAddToRoom=false]"},
        {SetCanUsersSelfRemoveFromRoomRequest(22, 42, true).toString(),
         "SetCanUsersSelfRemoveFromRoomRequest[m_roomId=42, m_canUsersSelfRemoveFromRoom=true]"},
        {SetCanUsersSelfRemoveFromRoomRequest().toString(), "SetCanUsersSelfRemoveFromRoomRequest[Null]"},
        {ClonePublicRoomRequest(24, 42, QStringLiteral("copy")).toString(),
         "ClonePublicRoomRequest[m_roomIdToBeCloned=42, m_clonedRoomName=copy]"},
    });
    // 86400000 ms is one day, so the range ends on Jan 2. Both ends read as midnight because the
    // expected text is in UTC.
    EXPECT_EQ(TimeRange(0, 86400000).toString(), QStringLiteral("Jan 1, 1970 00:00:00 - Jan 2, 1970 00:00:00"));
}
