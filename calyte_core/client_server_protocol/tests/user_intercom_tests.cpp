/*
 * Checks the messages that set, list and announce which rooms a user listens to, talks to, watches
 * and sends video to. summaryOf() gives the summary as an object and appendSummary() gives the
 * same summary as hand-written items, so the two can be compared in both directions. Room ids go
 * in as sets, which come out sorted and without repeats. The remaining cases fix which bodies are
 * refused, what is logged then, what the texts look like and which request gets an error response.
 */
#include "MessageRoundTrip.h"

using namespace client_server_protocol;
using message_test::Body;
using message_test::wrongArgs;

namespace {

// The four sets differ from each other and one is empty, so two sets swapped in a reader or writer
// would show. The ids 5, 2 are given out of order on purpose, as appendSummary() writes them as 2,
// 5.
UserIntercomSummary summaryOf(qint64 userId)
{
    return UserIntercomSummary(userId, FlatSet<qint64>{5, 2}, FlatSet<qint64>{2}, FlatSet<qint64>(), FlatSet<qint64>{7});
}

// A summary's five items: the user id and the four room sets.
Body& appendSummary(Body& body, qint64 userId)
{
    // The body passed in is itself extended and then returned, so calls can be nested or continued
    // with further items.
    return body.int64(userId).int64List({2, 5}).int64List({2}).int64List({}).int64List({7});
}

}  // namespace

TEST(IntercomMessagesTest, SamplesRoundTrip)
{
    message_test::expectRoundTrips(
        SetUserIntercomSummaryRequest(1, FlatSet<qint64>{5, 2}, FlatSet<qint64>{2}, FlatSet<qint64>(), FlatSet<qint64>{7}),
        SetUserIntercomSummaryResponse(2, ResponseError()), UserIntercomSummariesRequest(3),
        UserIntercomSummariesResponse(4, {summaryOf(42), summaryOf(43)}), UserIntercomSummariesResponse(5, {}),
        UserIntercomSummaryChangedEvent(summaryOf(42)));
}

// The summaries follow the request id in groups of five, with no count and no error item.
TEST(IntercomMessagesTest, SummariesInTheirGroups)
{
    Body twoSummaries = Body().int32(4);
    // The inner call runs first, so user 42 comes before user 43, as in the message compared
    // below.
    appendSummary(appendSummary(twoSummaries, 42), 43);
    EXPECT_EQ(UserIntercomSummariesResponse(4, {summaryOf(42), summaryOf(43)}).toArgs().data(), ArgList(twoSummaries).data());
    Body oneSummary;
    appendSummary(oneSummary, 42);
    // The event has no request id: its body is just the five items of one summary.
    EXPECT_EQ(UserIntercomSummaryChangedEvent(summaryOf(42)).toArgs().data(), ArgList(oneSummary).data());

    Body cutShort = Body().int32(4);
    // The second group has only its user id and two of its four sets. The complete summary of user
    // 42 is then dropped as well, and the message reads as null with an empty list.
    appendSummary(cutShort, 42).int64(43).int64List({1}).int64List({});
    // The list 5, 2, 5 reads as the set {2, 5}, which makes this summary equal to summaryOf(42).
    Body unsorted = Body().int32(4).int64(42).int64List({5, 2, 5}).int64List({2}).int64List({}).int64List({7});
    // With no count in the body, the request id alone is a valid answer with no summaries. Once an
    // item follows, it has to begin a full group of five, so a ByteArray there makes the body
    // fail. The id must be an Int32: the same value as Int64 is refused.
    message_test::expectBodyCases<UserIntercomSummariesResponse>({
        {"two summaries", twoSummaries, false,
         [](const UserIntercomSummariesResponse& m) {
             EXPECT_EQ(m.requestId(), 4);
             EXPECT_EQ(m.userIntercomSummaries(), (QList<UserIntercomSummary>{summaryOf(42), summaryOf(43)}));
         },
         {}},
        {"sets read sorted without repeats", unsorted, false,
         [](const UserIntercomSummariesResponse& m) {
             EXPECT_EQ(m.userIntercomSummaries(), QList<UserIntercomSummary>{summaryOf(42)});
         },
         {}},
        {"the request id alone", Body().int32(4), false,
         [](const UserIntercomSummariesResponse& m) { EXPECT_TRUE(m.userIntercomSummaries().isEmpty()); }, {}},
        {"a second summary cut short", cutShort, true,
         [](const UserIntercomSummariesResponse& m) { EXPECT_TRUE(m.userIntercomSummaries().isEmpty()); },
         {wrongArgs(ArgList(cutShort).toString())}},
        {"empty", Body(), true, nullptr, {wrongArgs(QStringLiteral("ArgList[]"))}},
        {"an Int64 request id", Body().int64(4), true, nullptr, {wrongArgs(QStringLiteral("ArgList[Int64:4]"))}},
        {"an error item after the request id", Body().int32(4).bytes(QByteArray()), true, nullptr,
         {wrongArgs(QStringLiteral("ArgList[Int32:4, ByteArray(0)[]]"))}},
    });
    // The event needs its four sets. With three, the user id 42 is not kept either, and the
    // summary is null.
    message_test::expectBodyCases<UserIntercomSummaryChangedEvent>({
        {"sorted without repeats", Body().int64(42).int64List({5, 2, 5}).int64List({2}).int64List({}).int64List({7}), false,
         [](const UserIntercomSummaryChangedEvent& m) { EXPECT_EQ(m.userIntercomSummary(), summaryOf(42)); }, {}},
        {"three sets", Body().int64(42).int64List({}).int64List({}).int64List({}), true,
         [](const UserIntercomSummaryChangedEvent& m) { EXPECT_TRUE(m.userIntercomSummary().isNull()); },
         {wrongArgs(QStringLiteral("ArgList[Int64:42, Int64List(0)[], Int64List(0)[], Int64List(0)[]]"))}},
    });
}

TEST(IntercomMessagesTest, SetSummaryBodies)
{
    // Four sets must follow the request id, but they may be empty, and an item after the fourth is
    // ignored. The ids 1 to 4 in the stray item case also fix the order of the sets: the third is
    // read as rooms to watch, the fourth as rooms to stream video to.
    message_test::expectBodyCases<SetUserIntercomSummaryRequest>({
        {"5, 2, 5 first", Body().int32(1).int64List({5, 2, 5}).int64List({}).int64List({}).int64List({}), false,
         [](const SetUserIntercomSummaryRequest& m) {
             EXPECT_EQ(m.listenInRoomIds().toList(), (QList<qint64>{2, 5}));
             EXPECT_TRUE(m.talkToRoomIds().isEmpty());
         },
         {}},
        {"four empty sets clear the summary", Body().int32(1).int64List({}).int64List({}).int64List({}).int64List({}), false,
         [](const SetUserIntercomSummaryRequest& m) {
             EXPECT_TRUE(m.listenInRoomIds().isEmpty());
             EXPECT_TRUE(m.streamVideoToRoomIds().isEmpty());
         },
         {}},
        {"a stray item", Body().int32(1).int64List({1}).int64List({2}).int64List({3}).int64List({4}).int64(5), false,
         [](const SetUserIntercomSummaryRequest& m) {
             EXPECT_EQ(m.watchVideoInRoomIds().toList(), QList<qint64>{3});
             EXPECT_EQ(m.streamVideoToRoomIds().toList(), QList<qint64>{4});
         },
         {}},
        {"three sets", Body().int32(1).int64List({1}).int64List({2}).int64List({3}), true, nullptr,
         {wrongArgs(QStringLiteral("ArgList[Int32:1, Int64List(1)[1], Int64List(1)[2], Int64List(1)[3]]"))}},
    });
    message_test::expectBodyCases<UserIntercomSummariesRequest>({
        {"no request id", Body(), true, nullptr, {wrongArgs(QStringLiteral("ArgList[]"))}},
    });
}

TEST(IntercomMessagesTest, Texts)
{
    // The leading "QString " is part of the expected text. The sets appear in constructor order,
    // each one sorted, so the 5, 2 given to summaryOf() shows as {2,5}.
    const QString summary42 = QStringLiteral(
        "QString UserIntercomSummary[m_userId=42, m_roomIdsToReceiveAudioFrom.list()={2,5}, m_roomIdsToStreamAudioTo.list()={2}, "
        "m_roomIdsToReceiveCameraFrom.list()={}, m_roomIdsToStreamCameraTo.list()={7}]");
    // The text for user 43 is made from the one for user 42. "=42" occurs only once in it, at the
    // user id, so the room lists stay as they are. The replacement works on a copy because
    // replace() changes the string it is called on.
    message_test::expectTexts({
        {SetUserIntercomSummaryRequest(1, FlatSet<qint64>{5, 2}, FlatSet<qint64>(), FlatSet<qint64>{3}, FlatSet<qint64>())
             .toString(),
         "SetUserIntercomSummaryRequest[requestId()=1, m_listenInRoomIds={2,5}, m_talkToRoomIds={}, "
         "m_watchVideoInRoomIds={3}, m_streamVideoToRoomIds={}]"},
        {SetUserIntercomSummaryRequest().toString(), "SetUserIntercomSummaryRequest[Null]"},
        {SetUserIntercomSummaryResponse(2, ResponseError()).toString(),
         "SetUserIntercomSummaryResponse[m_requestId=2, m_error=ResponseError[m_errorCode=0, m_errorText=]]"},
        {UserIntercomSummariesRequest(3).toString(), "UserIntercomSummariesRequest[requestId()=3]"},
        {UserIntercomSummariesResponse(4, {summaryOf(42), summaryOf(43)}).toString(),
         "UserIntercomSummariesResponse[m_requestId=4, m_error=ResponseError[m_errorCode=0, m_errorText=], "
         "m_userIntercomSummaries={"
             + summary42 + ", " + QString(summary42).replace(QLatin1String("=42"), QLatin1String("=43")) + "}]"},
        {UserIntercomSummariesResponse(5, {}).toString(),
         "UserIntercomSummariesResponse[m_requestId=5, m_error=ResponseError[m_errorCode=0, m_errorText=], "
         "m_userIntercomSummaries={}]"},
        {UserIntercomSummaryChangedEvent(summaryOf(42)).toString(),
         "UserIntercomSummaryChangedEvent[m_userIntercomSummary=" + summary42 + "]"},
        {UserIntercomSummaryChangedEvent().toString(), "UserIntercomSummaryChangedEvent[Null]"},
    });
}

TEST(IntercomMessagesTest, ErrorResponses)
{
    // A refused set request is answered with its own response type, which repeats the request id
    // 17 and carries the error as bytes.
    const ResponseError error(QStringLiteral("refused"));
    message_test::expectErrorResponses(
        error, {{NetworkMessageType::SetUserIntercomSummaryRequest, Body().int32(17).bytes(error.toByteArray())}});
    // The list response has no error item that could carry a refusal, so no error response exists
    // for this request.
    EXPECT_TRUE(message_test::errorResponseTo(NetworkMessageType::UserIntercomSummariesRequest, 17, error).isNull());
}
