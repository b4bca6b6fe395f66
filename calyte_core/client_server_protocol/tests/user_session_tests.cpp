/*
 * Pins the wire form and the printed text of the messages that list, delete and announce user
 * sessions. Samples go through a write-and-read round trip, hand-built item lists are fed to the
 * readers, and toString() results are compared with literals. A body case holds a name, the items,
 * whether the message must come out null, an optional check and the log lines expected. The tests
 * share kHash and kInfo, so a change to either also changes the literals in the last test.
 */
#include "MessageRoundTrip.h"

using namespace client_server_protocol;
using message_test::Body;
using message_test::wrongArgs;

namespace {

// Sixteen different bytes in rising order, so a cut or reordered hash shows up in the printed hex.
// It must stay above kInfo, which is built from it: globals of one source file are initialised in
// order of definition.
const QByteArray kHash = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f");
// The address prints from its high byte down: 0x0A000001 is 0A, 00, 00, 01 and so 10.0.0.1.
const UserSessionInfo kInfo(kHash, 1700000000000, 0x0A000001, 4);

QByteArray infoBytes(const UserSessionInfo& info)
{
    return client_server_protocol_impl::UserSessionInfoSerializer::toByteArray(info);
}

}  // namespace

TEST(UserSessionTest, SamplesRoundTrip)
{
    const UserSessionInfo other(QByteArray(16, '\x22'), 5, 0x7F000001, 1);
    message_test::expectRoundTrips(UserSessionInfosRequest(1, 42),
                                   UserSessionInfosResponse(2, ResponseError(), 42, QList<UserSessionInfo>{kInfo, other}),
                                   UserSessionInfosResponse(3, ResponseError(QStringLiteral("x")), 42, UserSessionInfoList()),
                                   DeleteUserSessionRequest(4, kHash), DeleteUserSessionResponse(5, ResponseError()),
                                   UserSessionCreatedEvent(kInfo), UserSessionCreatedEvent(UserSessionInfo()),
                                   UserSessionDeletedEvent(kHash), UserSessionInfoChangedEvent(other));
}

TEST(UserSessionTest, Bodies)
{
    // Holds items 0 to 2 of an info. The client type would be item 3, read as a qint8, which is
    // the index named in the expected log line.
    ArgList withoutClientType;
    withoutClientType.appendByteArray(kHash);
    withoutClientType.appendInt64(5);
    withoutClientType.appendUInt32(1);
    const ArgList brokenInfo = Body().bytes(withoutClientType.data());
    // Empty bytes are a valid null info inside a message that is not null. A broken info makes the
    // whole message null and logs twice: first the reader's text, then the message's full item
    // list.
    message_test::expectBodyCases<UserSessionCreatedEvent>({
        {"empty bytes: a null info", Body().bytes(QByteArray()), false,
         [](const UserSessionCreatedEvent& m) { EXPECT_TRUE(m.userSessionInfo().isNull()); }, {}},
        {"an info without its client type", brokenInfo, true, nullptr,
         {QStringLiteral("\"Cannot read qint8 by index 3\""), wrongArgs(brokenInfo.toString())}},
        {"no item", ArgList(), true, nullptr, {wrongArgs(QStringLiteral("ArgList[]"))}},
    });
    // Items after the info are ignored, so a longer body from a peer is still accepted.
    message_test::expectBodyCases<UserSessionInfoChangedEvent>({
        {"one info and a stray item", Body().bytes(infoBytes(kInfo)).int32(1), false,
         [](const UserSessionInfoChangedEvent& m) { EXPECT_EQ(m.userSessionInfo().toString(), kInfo.toString()); }, {}},
        {"an info without its client type", brokenInfo, true, nullptr,
         {QStringLiteral("\"Cannot read qint8 by index 3\""), wrongArgs(brokenInfo.toString())}},
    });

    // Request id, an empty error item and the user id. Each call gives a new Body, so the list
    // item added for one case cannot end up in another.
    const auto head = [] { return Body().int32(287).bytes(QByteArray()).int64(42); };
    // One byte that does not parse as an item list. The user id before it is readable, yet the
    // check expects 0: a failure in the last item leaves no earlier field set.
    const ArgList badList = head().bytes("\x01");
    message_test::expectBodyCases<UserSessionInfosResponse>({
        {"an empty list", head().bytes(QByteArray()), false,
         [](const UserSessionInfosResponse& m) {
             EXPECT_EQ(m.userId(), 42);
             EXPECT_TRUE(m.userSessionInfos().isEmpty());
             EXPECT_TRUE(m.toString().endsWith(QLatin1String("m_userSessionInfos.size()=0]")));
         },
         {}},
        {"a list that is no list", badList, true,
         [](const UserSessionInfosResponse& m) { EXPECT_EQ(m.userId(), 0); },
         {QStringLiteral("\"Cannot create ArgList from QByteArray\""), wrongArgs(badList.toString())}},
        {"no list", head(), true, nullptr,
         {wrongArgs(QStringLiteral("ArgList[Int32:287, ByteArray(0)[], Int64:42]"))}},
    });
    // Unlike the other messages here, a missing or mistyped hash logs the reader's text without
    // the line that lists the arguments.
    message_test::expectBodyCases<DeleteUserSessionRequest>({
        {"a hash", Body().int32(288).bytes(kHash), false,
         [](const DeleteUserSessionRequest& m) { EXPECT_EQ(m.userSessionIdHash(), kHash); }, {}},
        {"no hash: the reader's text alone", Body().int32(288), true, nullptr,
         {QStringLiteral("\"Cannot read QByteArray by index 1\"")}},
        {"a hash of the wrong item type", Body().int32(288).string(QStringLiteral("h")), true, nullptr,
         {QStringLiteral("\"Cannot read QByteArray by index 1\"")}},
    });
    message_test::expectBodyCases<UserSessionDeletedEvent>({
        {"an extra trailing item", Body().bytes(kHash).int64(3), false,
         [](const UserSessionDeletedEvent& m) { EXPECT_EQ(m.userSessionIdHash(), kHash); }, {}},
    });
    // Item types must match exactly: an Int32 of 42 is not widened to the Int64 user id.
    message_test::expectBodyCases<UserSessionInfosRequest>({
        {"a user id of the wrong item type", Body().int32(286).int32(42), true, nullptr,
         {wrongArgs(QStringLiteral("ArgList[Int32:286, Int32:42]"))}},
    });
}

TEST(UserSessionTest, Texts)
{
    const QString info = QStringLiteral(
        "QString UserSessionInfo[m_userSessionIdHash=000102030405060708090a0b0c0d0e0f, "
        "m_userSessionCreatedUtcInMillis=1700000000000, m_clientIpV4Address=10.0.0.1, m_clientType=4]");
    // Stops the test on a mismatch, because the event texts below embed this string and would fail
    // for the same reason.
    ASSERT_EQ(kInfo.toString(), info);
    message_test::expectTexts({
        {UserSessionInfosRequest(1, 42).toString(), "UserSessionInfosRequest[requestId()=1, m_userId=42]"},
        {UserSessionInfosRequest().toString(), "UserSessionInfosRequest[Null]"},
        {UserSessionInfosResponse(2, ResponseError(), 42, QList<UserSessionInfo>{kInfo, kInfo}).toString(),
         "UserSessionInfosResponse[m_requestId=2, m_error=ResponseError[m_errorCode=0, m_errorText=], m_userId=42, "
         "m_userSessionInfos.size()=2]"},
        {DeleteUserSessionRequest(3, kHash).toString(),
         "DeleteUserSessionRequest[requestId()=3, userSessionIdHash=000102030405060708090a0b0c0d0e0f]"},
        {DeleteUserSessionResponse(4, ResponseError(QStringLiteral("Permission denied."))).toString(),
         "DeleteUserSessionResponse[m_requestId=4, m_error=ResponseError[m_errorCode=1, m_errorText=Permission denied.]]"},
        {UserSessionCreatedEvent(kInfo).toString(), "UserSessionCreatedEvent[m_userSessionInfo=" + info + "]"},
        {UserSessionCreatedEvent(UserSessionInfo()).toString(),
         "UserSessionCreatedEvent[m_userSessionInfo=QString UserSessionInfo[Null]]"},
        {UserSessionInfoChangedEvent().toString(), "UserSessionInfoChangedEvent[Null]"},
        {UserSessionDeletedEvent(kHash).toString(),
         "UserSessionDeletedEvent[m_userSessionIdHash=000102030405060708090a0b0c0d0e0f]"},
    });
}
