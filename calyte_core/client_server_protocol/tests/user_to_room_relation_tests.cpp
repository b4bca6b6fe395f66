/*
 * Pins the wire form and the printed text of the messages that tie users to rooms: the chart of
 * all relations, the per-room flags, moderator changes and adding or removing users. Each message
 * is round-tripped, then read from hand-built bodies that are valid, short or mistyped, with the
 * log lines each must cause. sampleChart() supplies the one chart used for the round trip, the
 * nested bytes and the text. Refusals are checked apart, by comparing the response made for a
 * request type with an expected item list.
 */
#include "MessageRoundTrip.h"

using namespace client_server_protocol;
using message_test::Body;
using message_test::wrongArgs;

namespace {

UsersToRoomsChart sampleChart()
{
    // The relations below name only users 5 and 2 and room 42, the ids put into these two maps;
    // keep the three in step when changing the sample.
    EntityIdToLastModifiedMap users;
    users.insert(5, 1000);
    users.insert(2, 900);
    EntityIdToLastModifiedMap rooms;
    rooms.insert(42, 1100);
    return UsersToRoomsChart(2, users, rooms,
                             UserToRoomRelationSet(QList<UserToRoomRelation>{
                                 UserToRoomRelation(5, 42, UserToRoomRelationProperties()),
                                 UserToRoomRelation(2, 42, UserToRoomRelationProperties())}));
}

// The flag of these requests is read only from a body of exactly three items.
template <typename Message>
void expectFlagOnlyAtThreeItems(bool (Message::*flag)() const)
{
    // The same cases run for several message types, so the trace is what tells which type failed.
    SCOPED_TRACE(Message().type().name().toStdString());
    // Builds the check for one expected flag value. The returned lambda is run after this call has
    // ended, so it captures the member pointer and the value by copy. It also checks the room id,
    // which has to be read whatever the item count is.
    const auto flagIs = [flag](bool expected) {
        return [flag, expected](const Message& m) {
            EXPECT_EQ(m.roomId(), 42);
            EXPECT_EQ((m.*flag)(), expected);
        };
    };
    // With four items the third is not even looked at: a string there does no harm, while an Int32
    // in a three-item body makes the message null. Sending a fourth item with these requests would
    // therefore turn a true flag into false without any log line.
    message_test::expectBodyCases<Message>({
        {"two items: false", Body().int32(7).int64(42), false, flagIs(false), {}},
        {"three items", Body().int32(7).int64(42).boolean(true), false, flagIs(true), {}},
        {"four items: false", Body().int32(7).int64(42).boolean(true).int32(1), false, flagIs(false), {}},
        {"four items, the third of any type: false", Body().int32(7).int64(42).string(QStringLiteral("x")).int32(1),
         false, flagIs(false), {}},
        {"a flag of the wrong type", Body().int32(7).int64(42).int32(1), true, nullptr,
         {wrongArgs(QStringLiteral("ArgList[Int32:7, Int64:42, Int32:1]"))}},
        {"the request id alone", Body().int32(7), true, nullptr, {wrongArgs(QStringLiteral("ArgList[Int32:7]"))}},
    });
}

}  // namespace

TEST(UserToRoomRelationMessagesTest, SamplesRoundTrip)
{
    // Includes the edge samples: an empty checksum, a null chart, and a refused response built
    // without a room list.
    message_test::expectRoundTrips(
        UsersToRoomsChartRequest(1, QByteArray(20, '\x0F')), UsersToRoomsChartRequest(2, QByteArray()),
        UsersToRoomsChartResponse(3, sampleChart()), UsersToRoomsChartResponse(4, UsersToRoomsChart()),
        SetRoomArchivedRequest(5, 42, true), SetRoomArchivedResponse(6, ResponseError()),
        SetPublicRoomModeratorRequest(7, 42, 5, true), SetPublicRoomModeratorResponse(8, ResponseError(QStringLiteral("no"))),
        SetRoomPinnedRequest(9, 42, true), SetRoomPinnedResponse(10, ResponseError()),
        AddUserToPublicRoomRequest(11, 5, 42), AddUserToPublicRoomResponse(12, ResponseError()),
        RemoveUserFromPublicRoomRequest(13, 5, 42), RemoveUserFromPublicRoomResponse(14, ResponseError()),
        SetRoomNotificationsMutedRequest(15, 42, true), SetRoomNotificationsMutedResponse(16, ResponseError()),
        AddUserToPublicRoomsRequest(17, 5, FlatSet<qint64>{9, 3}),
        AddUserToPublicRoomsResponse(18, ResponseError(), QList<qint64>{9, 3, 7}),
        AddUserToPublicRoomsResponse(19, ResponseError(QStringLiteral("no"))));
}

// SetPublicRoomModeratorRequest is not among these, since its flag is required: without it the
// message is null, as the body cases below show.
TEST(UserToRoomRelationMessagesTest, FlagsReadOnlyAtThreeItems)
{
    expectFlagOnlyAtThreeItems(&SetRoomArchivedRequest::isRoomArchived);
    expectFlagOnlyAtThreeItems(&SetRoomPinnedRequest::isRoomPinned);
    expectFlagOnlyAtThreeItems(&SetRoomNotificationsMutedRequest::isRoomNotificationsMuted);
}

TEST(UserToRoomRelationMessagesTest, Bodies)
{
    // The request holds a set, so 9, 3, 9 becomes 3, 9 and prints in that order. A body that lacks
    // the list altogether is null.
    message_test::expectBodyCases<AddUserToPublicRoomsRequest>({
        {"room ids sorted, repeats dropped", Body().int32(7).int64(5).int64List({9, 3, 9}), false,
         [](const AddUserToPublicRoomsRequest& m) {
             EXPECT_EQ(m.userId(), 5);
             EXPECT_EQ(m.roomIds().toList(), (QList<qint64>{3, 9}));
             EXPECT_EQ(m.toString(), QStringLiteral("AddUserToPublicRoomsRequest[m_userId=5, m_roomIds={3,9}]"));
         },
         {}},
        {"no room ids", Body().int32(7).int64(5), true, nullptr, {wrongArgs(QStringLiteral("ArgList[Int32:7, Int64:5]"))}},
    });
    // The response holds a plain list, so 9, 3, 9 stays as sent. An empty list is valid, but a
    // missing one makes the message null.
    message_test::expectBodyCases<AddUserToPublicRoomsResponse>({
        {"an empty list", Body().int32(7).bytes(QByteArray()).int64List({}), false,
         [](const AddUserToPublicRoomsResponse& m) { EXPECT_TRUE(m.userAddedToRoomIds().isEmpty()); }, {}},
        {"a list keeps its order and repeats", Body().int32(7).bytes(QByteArray()).int64List({9, 3, 9}), false,
         [](const AddUserToPublicRoomsResponse& m) { EXPECT_EQ(m.userAddedToRoomIds(), (QList<qint64>{9, 3, 9})); }, {}},
        {"no list", Body().int32(7).bytes(QByteArray()), true, nullptr,
         {wrongArgs(QStringLiteral("ArgList[Int32:7, ByteArray(0)[]]"))}},
    });

    const QByteArray chartBytes = client_server_protocol_impl::NetworkMessageUtil::toByteArray(sampleChart());
    // A chart with its leading Int64 and nothing else. It takes 9 bytes, eight of them the value
    // with its low byte 2 first, and the log shortens them to the first three and last three.
    ArgList chartWithoutRelations;
    chartWithoutRelations.appendInt64(2);
    const QByteArray brokenChart = chartWithoutRelations.data();
    // The chart's bytes are the second item. If they are broken, the chart serializer logs its own
    // list first, and then the response logs the outer one and becomes null.
    message_test::expectBodyCases<UsersToRoomsChartResponse>({
        {"empty bytes: a null chart in a message that is not null", Body().int32(7).bytes(QByteArray()), false,
         [](const UsersToRoomsChartResponse& m) {
             EXPECT_EQ(m.requestId(), 7);
             EXPECT_TRUE(m.chart().isNull());
             // Writing the message again gives the same two items: a null chart goes out as empty
             // bytes, and there is no error item between the request id and the chart.
             EXPECT_EQ(m.toArgs().data(), ArgList(Body().int32(7).bytes(QByteArray())).data());
         },
         {}},
        {"a chart", Body().int32(7).bytes(chartBytes), false,
         [](const UsersToRoomsChartResponse& m) { EXPECT_EQ(m.chart(), sampleChart()); }, {}},
        {"a broken chart: the serializer's line, then the list", Body().int32(7).bytes(brokenChart), true,
         [](const UsersToRoomsChartResponse& m) { EXPECT_TRUE(m.chart().isNull()); },
         {QStringLiteral("Wrong args: \"ArgList[Int64:2]\""),
          wrongArgs(QStringLiteral("ArgList[Int32:7, ByteArray(9)[8, 2, 0 .. 0, 0, 0]]"))}},
        {"no chart item", Body().int32(7), true, nullptr, {wrongArgs(QStringLiteral("ArgList[Int32:7]"))}},
    });
    // An empty checksum is a value of its own and is accepted; only a missing item makes the
    // request null.
    message_test::expectBodyCases<UsersToRoomsChartRequest>({
        {"an empty checksum", Body().int32(7).bytes(QByteArray()), false,
         [](const UsersToRoomsChartRequest& m) { EXPECT_TRUE(m.slaveChartChecksum().isEmpty()); }, {}},
        {"no checksum", Body().int32(7), true, nullptr, {wrongArgs(QStringLiteral("ArgList[Int32:7]"))}},
    });
    // The user id comes before the room id. Both are Int64, so a swap would pass the type checks;
    // the different values 5 and 42 are what reveal it.
    message_test::expectBodyCases<AddUserToPublicRoomRequest>({
        {"user, then room", Body().int32(7).int64(5).int64(42), false,
         [](const AddUserToPublicRoomRequest& m) {
             EXPECT_EQ(m.userId(), 5);
             EXPECT_EQ(m.roomId(), 42);
         },
         {}},
        {"no room", Body().int32(7).int64(5), true, nullptr, {wrongArgs(QStringLiteral("ArgList[Int32:7, Int64:5]"))}},
    });
    message_test::expectBodyCases<RemoveUserFromPublicRoomRequest>({
        {"a room id of the wrong type", Body().int32(7).int64(5).int32(42), true, nullptr,
         {wrongArgs(QStringLiteral("ArgList[Int32:7, Int64:5, Int32:42]"))}},
    });
    // Here the room id comes first and the user id second, the reverse of the add and remove
    // requests. Do not align the two orders, as peers read the items by position.
    message_test::expectBodyCases<SetPublicRoomModeratorRequest>({
        {"room, then user", Body().int32(7).int64(42).int64(5).boolean(true), false,
         [](const SetPublicRoomModeratorRequest& m) {
             EXPECT_EQ(m.roomId(), 42);
             EXPECT_EQ(m.targetUserId(), 5);
             EXPECT_TRUE(m.isModerator());
         },
         {}},
        {"no flag", Body().int32(7).int64(42).int64(5), true, nullptr,
         {wrongArgs(QStringLiteral("ArgList[Int32:7, Int64:42, Int64:5]"))}},
    });
}

// Every refusable request of the family gets its response with the error on the wire.
TEST(UserToRoomRelationMessagesTest, ErrorResponses)
{
    const ResponseError error(QStringLiteral("refused"));
    // The request id 17 and the error bytes are the whole body for responses without further
    // fields.
    const ArgList simple = Body().int32(17).bytes(error.toByteArray());
    // AddUserToPublicRoomsRequest needs a third item, an empty list, even when refused, because
    // its response reader rejects a body without one.
    message_test::expectErrorResponses(
        error, {
                   {NetworkMessageType::SetRoomArchivedRequest, simple},
                   {NetworkMessageType::SetPublicRoomModeratorRequest, simple},
                   {NetworkMessageType::SetRoomPinnedRequest, simple},
                   {NetworkMessageType::AddUserToPublicRoomRequest, simple},
                   {NetworkMessageType::RemoveUserFromPublicRoomRequest, simple},
                   {NetworkMessageType::SetRoomNotificationsMutedRequest, simple},
                   {NetworkMessageType::AddUserToPublicRoomsRequest,
                    Body().int32(17).bytes(error.toByteArray()).int64List({})},
               });
}

TEST(UserToRoomRelationMessagesTest, Texts)
{
    // The error part printed by a response that succeeded, shared by the texts below.
    const QString ok = QStringLiteral("m_error=ResponseError[m_errorCode=0, m_errorText=]");
    // The texts differ in small ways that are easy to level out by mistake: some requests print
    // requestId() and others leave it out. A chart response prints an error although its body
    // carries none, and a null one still prints its chart after the word Null.
    message_test::expectTexts({
        {UsersToRoomsChartRequest(1, QByteArray("\x0F\xA0", 2)).toString(),
         "UsersToRoomsChartRequest[requestId()=1, m_slaveChartChecksum=0fa0]"},
        {UsersToRoomsChartResponse(3, sampleChart()).toString(),
         "UsersToRoomsChartResponse[m_requestId=3, " + ok + ", m_chart=" + sampleChart().toString() + "]"},
        {UsersToRoomsChartResponse().toString(),
         "UsersToRoomsChartResponse[Null, m_chart=" + UsersToRoomsChart().toString() + "]"},
        {SetRoomArchivedRequest(5, 42, true).toString(), "SetRoomArchivedRequest[m_roomId=42, m_isRoomArchived=true]"},
        {SetPublicRoomModeratorRequest(7, 42, 5, false).toString(),
         "SetPublicRoomModeratorRequest[requestId()=7, m_roomId=42, m_targetUserId=5, m_isModerator=false]"},
        {SetRoomPinnedRequest(9, 42, false).toString(), "SetRoomPinnedRequest[m_roomId=42, m_isRoomPinned=false]"},
        {SetRoomPinnedRequest().toString(), "SetRoomPinnedRequest[Null]"},
        {AddUserToPublicRoomRequest(11, 5, 42).toString(), "AddUserToPublicRoomRequest[m_userId=5, m_roomId=42]"},
        {RemoveUserFromPublicRoomRequest(13, 5, 42).toString(), "RemoveUserFromPublicRoomRequest[m_userId=5, m_roomId=42]"},
        {SetRoomNotificationsMutedRequest(15, 42, true).toString(),
         "SetRoomNotificationsMutedRequest[m_roomId=42, m_isRoomNotificationsMuted=true]"},
        {AddUserToPublicRoomsResponse(18, ResponseError(), QList<qint64>{9, 3, 7}).toString(),
         "AddUserToPublicRoomsResponse[m_requestId=18, " + ok + ", m_userAddedToRoomIds={9,3,7}]"},
        {SetRoomNotificationsMutedResponse(16, ResponseError()).toString(),
         "SetRoomNotificationsMutedResponse[m_requestId=16, " + ok + "]"},
    });
}
