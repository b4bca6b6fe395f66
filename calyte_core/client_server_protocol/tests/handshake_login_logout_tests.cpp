/*
 * Checks the handshake, connection, login, logout and token renewal messages at the level of their
 * item lists, their texts and their log lines. Samples go through a round trip first. Hand-built
 * bodies then pin down which items are optional, which defaults replace them, and what is logged
 * when an item is absent or mistyped. The later tests cover numbers outside the enumerations, the
 * replies built from a failed request, and the rule that credentials appear in texts and logs by
 * size at most. The expected log lines are compared as exact strings, so rewording a message or
 * reordering its items breaks these tests.
 */
#include "EnumerationChecks.h"
#include "MessageRoundTrip.h"

using namespace client_server_protocol;
using message_test::AnyRequest;
using message_test::Body;
using message_test::BodyCase;
using message_test::wrongArgs;
using test_support::LogCapture;

namespace {

// The 32 bytes matter beyond being a sample: expected texts and log lines below contain size()=32,
// so a new length must be changed there too.
const QByteArray kSessionId(32, '\xAB');
const QByteArray kToken(16, '\x5A');

}  // namespace

TEST(HandshakeLoginLogoutTest, SamplesRoundTrip)
{
    // The values are picked to expose narrowing and lost items: the expiry 1700000000000 does not
    // fit in 32 bits, 0x7F00 needs both bytes of a short, and the login flag is false, which
    // differs from what a reader assumes when the flag is absent.
    message_test::expectRoundTrips(
        HandshakeRequest(1, 21, HostPort(QStringLiteral("calyte.example"), 4433), FlatSet<short>{0x7F00, 3, 1}),
        HandshakeResponse(2, ResponseError(), 21, 21, HostPort(QStringLiteral("other.example"), 443),
                          QByteArray(16, '\x11'), NetworkMessageType::all()),
        HandshakeResponse(3, ResponseError(QStringLiteral("refused"))),
        InitConnectionRequest(4, kSessionId), InitConnectionResponse(5, InitConnectionResponse::UserSessionNotFound),
        LoginRequest(6, QStringLiteral("alice"), QStringLiteral("hunter2"), ClientType::iOS, QStringLiteral("tok"), false),
        LoginResponse(7, LoginResponseStatus::Success, kSessionId, 42, true), LogoutRequest(8),
        LogoutResponse(9, ResponseError(QStringLiteral("no"))), RenewWebApiAccessTokenRequest(10, 42, 1700000000000),
        RenewWebApiAccessTokenResponse(11, kToken));
}

TEST(HandshakeLoginLogoutTest, HandshakeRequestBodies)
{
    // Each case gives a name, the body, whether the body is rejected, an optional check of the
    // decoded message and the expected log lines. This message reports the first unreadable item
    // by zero-based index: request id 0, version 1, host 2, port 3, set 4. A body may therefore
    // end after the version, but a host at index 2 makes the port at index 3 mandatory.
    message_test::expectBodyCases<HandshakeRequest>({
        {"version only: no host and port, no set", Body().int32(1).int32(21), false,
         [](const HandshakeRequest& m) {
             EXPECT_EQ(m.requestId(), 1);
             EXPECT_EQ(m.clientProtocolVersion(), 21);
             // With the list ending after the version, the host and port read as an empty host and
             // port 0 and nothing is logged.
             EXPECT_TRUE(m.calyteServerHostPort().host().isEmpty());
             EXPECT_EQ(m.calyteServerHostPort().port(), 0);
             EXPECT_TRUE(m.networkMessageTypesSupportedByClient().isEmpty());
         },
         {}},
        {"an unsorted list with repeats reads as a sorted set",
         Body().int32(1).int32(21).string(QStringLiteral("h")).uint16(5).int16List({5, 0x7F00, 3, 5, 0x7F00}), false,
         [](const HandshakeRequest& m) {
             EXPECT_EQ(m.calyteServerHostPort(), HostPort(QStringLiteral("h"), 5));
             // The five items 5, 0x7F00, 3, 5, 0x7F00 collapse to three in ascending order, so
             // neither the sender's order nor its repeats survive decoding.
             EXPECT_EQ(m.networkMessageTypesSupportedByClient().toList(), (QList<short>{3, 5, 0x7F00}));
             EXPECT_TRUE(m.networkMessageTypesSupportedByClient().contains(0x7F00));
         },
         {}},
        {"an extra item is ignored",
         Body().int32(1).int32(21).string(QString()).uint16(0).int16List({}).int32(9), false, nullptr, {}},
        {"the request id alone", Body().int32(1), true,
         [](const HandshakeRequest& m) { EXPECT_TRUE(m.calyteServerHostPort().isNull()); },
         {QStringLiteral("\"Cannot read qint32 by index 1\"")}},
        {"a host without its port", Body().int32(1).int32(21).string(QStringLiteral("h")), true, nullptr,
         {QStringLiteral("\"Cannot read quint16 by index 3\"")}},
        {"a set of the wrong item type", Body().int32(1).int32(21).string(QStringLiteral("h")).uint16(5).int64List({1}),
         true, nullptr, {QStringLiteral("\"Cannot read QList<qint16> by index 4\"")}},
        {"a version of the wrong item type", Body().int32(1).int64(21), true, nullptr,
         {QStringLiteral("\"Cannot read qint32 by index 1\"")}},
    });
}

TEST(HandshakeLoginLogoutTest, HandshakeResponseBodies)
{
    // Holds the four leading items: request id, error, and the lowest and highest supported
    // protocol version. An empty byte array in the error place means no error. Being a lambda, it
    // gives each case a fresh body to append to.
    const auto head = [] { return Body().int32(2).bytes(QByteArray()).int16(21).int16(21); };
    // Unlike in the request, host and port are required here even when there is no redirect; only
    // the server id and the set may be left off the end. A rejected body is logged as the whole
    // item list instead of a single index.
    message_test::expectBodyCases<HandshakeResponse>({
        {"no redirect, no id, no set", head().string(QString()).uint16(0), false,
         [](const HandshakeResponse& m) {
             // An empty host with port 0 is how the absence of a redirect is written. The next two
             // cases show that one unusable half is enough: a blank host with port 443, or host h
             // with port 0, also gives a null redirect.
             EXPECT_TRUE(m.redirectHostPort().isNull());
             EXPECT_TRUE(m.serverId().isEmpty());
             EXPECT_TRUE(m.networkMessageTypesSupportedByServer().isEmpty());
             EXPECT_FALSE(m.error().hasError());
         },
         {}},
        {"a blank host is no redirect", head().string(QStringLiteral("  ")).uint16(443), false,
         [](const HandshakeResponse& m) { EXPECT_TRUE(m.redirectHostPort().isNull()); }, {}},
        {"port 0 is no redirect", head().string(QStringLiteral("h")).uint16(0), false,
         [](const HandshakeResponse& m) { EXPECT_TRUE(m.redirectHostPort().isNull()); }, {}},
        {"redirect, id and an unsorted set",
         head().string(QStringLiteral("h")).uint16(443).bytes("\x01\x02").int16List({7, 1, 7}), false,
         [](const HandshakeResponse& m) {
             // The redirect is kept only because both halves are usable. The set 7, 1, 7 comes out
             // as 1, 7, as it does in the request.
             EXPECT_EQ(m.redirectHostPort(), HostPort(QStringLiteral("h"), 443));
             EXPECT_EQ(m.serverId(), QByteArray("\x01\x02"));
             EXPECT_EQ(m.networkMessageTypesSupportedByServer().toList(), (QList<short>{1, 7}));
         },
         {}},
        {"an error item of arbitrary bytes reads as no error",
         Body().int32(2).bytes("\x01").int16(21).int16(21).string(QString()).uint16(0), false,
         [](const HandshakeResponse& m) { EXPECT_FALSE(m.error().hasError()); },
         {QStringLiteral("Invalid serializedResponseError")}},
        {"no port", head().string(QStringLiteral("h")), true, nullptr,
         {wrongArgs(QStringLiteral("ArgList[Int32:2, ByteArray(0)[], Int16:21, Int16:21, String[h]]"))}},
    });
}

TEST(HandshakeLoginLogoutTest, LoginRequestReadsItsOptionalItemsByListLength)
{
    // Request id, user name and password are the shortest accepted login. The names are 5 and 7
    // characters long, which is where the sizes in the expected log lines come from.
    const auto head = [] {
        return Body().int32(7).string(QStringLiteral("alice")).string(QStringLiteral("hunter2"));
    };
    // Shared by the bodies of 3 and 4 items, which must decode alike. A client type counts only if
    // a device token follows it: the number 4 means Android in a body of 5 items but is dropped in
    // a body of 4. The certificate flag reads as true when the sixth item is absent.
    const auto unknownWithoutToken = [](const LoginRequest& m) {
        EXPECT_EQ(m.userName(), QStringLiteral("alice"));
        EXPECT_EQ(m.password(), QStringLiteral("hunter2"));
        EXPECT_EQ(m.clientType(), ClientType::Unknown);
        EXPECT_TRUE(m.clientDeviceToken().isEmpty());
        EXPECT_TRUE(m.isClientSignedByProductionCertificate());
    };
    // Rejected logins are logged with the request id by value and every later item by type and
    // size only. The rule goes by position, not by content: in the last case the password sits
    // where the user name belongs, and the log still shows just String.size()=7.
    message_test::expectBodyCases<LoginRequest>({
        {"3 items", head(), false, unknownWithoutToken, {}},
        {"4 items read as 3", head().int8(4), false, unknownWithoutToken, {}},
        {"5 items", head().int8(4).string(QStringLiteral("tok")), false,
         [](const LoginRequest& m) {
             // Five items are enough for the client type and the token to be read, while the flag
             // still takes its default of true.
             EXPECT_EQ(m.clientType(), ClientType::Android);
             EXPECT_EQ(m.clientDeviceToken(), QStringLiteral("tok"));
             EXPECT_TRUE(m.isClientSignedByProductionCertificate());
         },
         {}},
        {"6 items", head().int8(4).string(QStringLiteral("tok")).boolean(false), false,
         [](const LoginRequest& m) { EXPECT_FALSE(m.isClientSignedByProductionCertificate()); }, {}},
        {"an unknown client type", head().int8(9).string(QString()), false,
         [](const LoginRequest& m) { EXPECT_EQ(m.clientType(), ClientType::Unknown); },
         {QStringLiteral("Unexpected intValue: 9")}},
        {"a client type of the wrong item type: every item after the request id by size",
         head().int32(4).string(QStringLiteral("tok")), true,
         [](const LoginRequest& m) {
             // One mistyped item discards the items that were readable too, so the password is
             // empty although it arrived intact. The flag is false here, not the true that an
             // accepted body without the flag gets.
             EXPECT_TRUE(m.password().isEmpty());
             EXPECT_FALSE(m.isClientSignedByProductionCertificate());
         },
         {wrongArgs(QStringLiteral("ArgList[Int32:7, String.size()=5, String.size()=7, Int32.size()=4, String.size()=3]"))}},
        {"a flag of the wrong item type", head().int8(4).string(QStringLiteral("tok")).int8(1), true, nullptr,
         {wrongArgs(
             QStringLiteral("ArgList[Int32:7, String.size()=5, String.size()=7, Int8.size()=1, String.size()=3, Int8.size()=1]"))}},
        {"no user name: the password where the name goes is not shown",
         Body().int32(7).string(QStringLiteral("hunter2")), true, nullptr,
         {wrongArgs(QStringLiteral("ArgList[Int32:7, String.size()=7]"))}},
    });
    // A default-constructed request has the flag false; the default of true belongs to decoding a
    // short but valid list. Merging the two defaults would break one of these checks.
    EXPECT_FALSE(LoginRequest().isClientSignedByProductionCertificate());
}

TEST(HandshakeLoginLogoutTest, ResponseBodies)
{
    // The user id and the hosted-mode flag are optional at the end of the list. In the log line of
    // a rejected body only the session id is reduced to its size; the status and user id stay
    // readable.
    message_test::expectBodyCases<LoginResponse>({
        {"3 items: no user id, no hosted-mode flag", Body().int32(8).int8(0).bytes(kSessionId), false,
         [](const LoginResponse& m) {
             EXPECT_EQ(m.status(), LoginResponseStatus::Success);
             EXPECT_EQ(m.userSessionId(), kSessionId);
             // An absent user id reads as -1, which keeps it apart from the 0 held by a rejected
             // or default-constructed response.
             EXPECT_EQ(m.userId(), -1);
             EXPECT_FALSE(m.isCloudModeEnabled());
         },
         {}},
        {"status 12", Body().int32(8).int8(12).bytes(QByteArray()).int64(5).boolean(true), false,
         [](const LoginResponse& m) {
             // An unlisted status is not a decoding failure: 12 becomes UnknownError with a log
             // line, and the user id 5 and the flag after it are still read.
             EXPECT_EQ(m.status(), LoginResponseStatus::UnknownError);
             EXPECT_EQ(m.userId(), 5);
             EXPECT_TRUE(m.isCloudModeEnabled());
         },
         {QStringLiteral("Unexpected value: 12")}},
        {"a user id of the wrong item type: the session id by size",
         Body().int32(8).int8(0).bytes(kSessionId).int32(5), true,
         [](const LoginResponse& m) {
             // The body carried status 0, which is Success, yet the rejected message reports
             // UnknownError, so a damaged reply cannot be taken for a successful login.
             EXPECT_EQ(m.status(), LoginResponseStatus::UnknownError);
             EXPECT_EQ(m.userId(), 0);
         },
         {wrongArgs(QStringLiteral("ArgList[Int32:8, Int8:0, ByteArray.size()=32, Int32:5]"))}},
    });
    // The two failures differ: an unlisted number still gives a usable message with UnknownError,
    // whereas a missing status item rejects the body.
    message_test::expectBodyCases<InitConnectionResponse>({
        {"status 2", Body().int32(6).int8(2), false,
         [](const InitConnectionResponse& m) { EXPECT_EQ(m.status(), InitConnectionResponse::UnknownError); },
         {QStringLiteral("Unexpected statusValue: 2")}},
        {"no status", Body().int32(6), true, nullptr, {wrongArgs(QStringLiteral("ArgList[Int32:6]"))}},
    });
    // The second item is logged by size whatever its type, so a session id sent as text, or a
    // number in its place, does not reveal its value.
    message_test::expectBodyCases<InitConnectionRequest>({
        {"a session id of the wrong item type", Body().int32(78).int32(5), true, nullptr,
         {wrongArgs(QStringLiteral("ArgList[Int32:78, Int32.size()=4]"))}},
        {"a session id as text is still shown by size", Body().int32(78).string(QStringLiteral("session")), true,
         nullptr, {wrongArgs(QStringLiteral("ArgList[Int32:78, String.size()=7]"))}},
    });
    message_test::expectBodyCases<RenewWebApiAccessTokenRequest>({
        {"no expiry", Body().int32(243).int64(42), true, nullptr,
         {wrongArgs(QStringLiteral("ArgList[Int32:243, Int64:42]"))}},
    });
    // An empty token item is accepted and an absent one is rejected, so presence is checked here
    // but not content.
    message_test::expectBodyCases<RenewWebApiAccessTokenResponse>({
        {"an empty token", Body().int32(244).bytes(QByteArray()), false,
         [](const RenewWebApiAccessTokenResponse& m) { EXPECT_TRUE(m.webApiAccessToken().isEmpty()); }, {}},
        {"no token", Body().int32(244), true, nullptr, {wrongArgs(QStringLiteral("ArgList[Int32:244]"))}},
    });
    message_test::expectBodyCases<LogoutResponse>({
        {"the simple response", Body().int32(160).bytes(ResponseError(QStringLiteral("x")).toByteArray()), false,
         [](const LogoutResponse& m) { EXPECT_EQ(m.error(), ResponseError(QStringLiteral("x"))); }, {}},
        {"no error item", Body().int32(160), true, nullptr, {wrongArgs(QStringLiteral("ArgList[Int32:160]"))}},
    });
}

TEST(HandshakeLoginLogoutTest, Enumerations)
{
    // Each row holds the number read, the number kept, its name and whether a line is logged. The
    // number 7 is a gap inside the range and 12 and -1 lie outside it; all three turn into 3,
    // UnknownError, so a plain range check would not be enough.
    test_support::checkEnumerationFromInt<LoginResponseStatus>(
        {
            {0, 0, "Success", false},
            {2, 2, "InvalidPasswordError", false},
            {8, 8, "DirectoryServerMisconfigurationError", false},
            {11, 11, "DirectoryServerUnsupportedUserNameError", false},
            {7, 3, "UnknownError", true},
            {12, 3, "UnknownError", true},
            {-1, 3, "UnknownError", true},
        },
        QStringLiteral("Unexpected value: %1"));
    test_support::checkEnumerationNameOutsideTable<LoginResponseStatus>(7, QStringLiteral("Unexpected m_value: 7"));
    // Eleven values, with 7 skipped. A value added to the enumeration has to be added to this list
    // as well.
    EXPECT_EQ(test_support::enumerationValues<LoginResponseStatus>(), (QList<int>{0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11}));
    // The starting status must not be the zero value, because 0 is Success.
    EXPECT_EQ(LoginResponse().status(), LoginResponseStatus::UnknownError);

    struct Case
    {
        qint8 number;
        InitConnectionResponse::Status status;
        bool isLogged;
    };
    // The number 3 is UnknownError's own value, so it converts silently. The numbers 2 and -5 end
    // in the same status but each leave a log line, which is the only way to tell them apart.
    for (const Case& c : {Case{0, InitConnectionResponse::Success, false},
                          Case{1, InitConnectionResponse::UserSessionNotFound, false},
                          Case{3, InitConnectionResponse::UnknownError, false},
                          Case{2, InitConnectionResponse::UnknownError, true},
                          Case{-5, InitConnectionResponse::UnknownError, true}}) {
        // Created anew in each pass, so the comparison below sees the messages of one conversion
        // only.
        LogCapture log;
        EXPECT_EQ(InitConnectionResponse::castToStatus(c.number), c.status);
        EXPECT_EQ(log.messages(), c.isLogged ? QStringList{QStringLiteral("Unexpected statusValue: %1").arg(c.number)}
                                             : QStringList());
    }
}

// Which error forms write the error and which only the defaults.
TEST(HandshakeLoginLogoutTest, ErrorResponses)
{
    const ResponseError error(QStringLiteral("refused"));
    struct Case
    {
        NetworkMessageType request;
        ArgList body;
    };
    // Handshake and logout replies carry the serialized error. Login and connection replies have
    // no item for it and send only status 3, so their body does not contain the text of the
    // refusal. The remaining items are zero, false or empty, but must still be written in full.
    const Case cases[] = {
        {NetworkMessageType::HandshakeRequest,
         Body().int32(17).bytes(error.toByteArray()).int16(0).int16(0).string(QString()).uint16(0).bytes(QByteArray()).int16List({})},
        {NetworkMessageType::LoginRequest, Body().int32(17).int8(3).bytes(QByteArray()).int64(0).boolean(false)},
        {NetworkMessageType::InitConnectionRequest, Body().int32(17).int8(3)},
        {NetworkMessageType::LogoutRequest, Body().int32(17).bytes(error.toByteArray())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request.name().toStdString());
        const QSharedPointer<Response> response = NetworkMessage::createErrorResponse(AnyRequest(c.request, 17), error);
        // Stops the test before the null pointer would be dereferenced below.
        ASSERT_FALSE(response.isNull());
        EXPECT_FALSE(response->isNull());
        EXPECT_EQ(response->requestId(), 17);
        // Holds for all four replies, including the two whose body omits the error: the object in
        // memory keeps it even though it is not written out.
        EXPECT_EQ(response->error(), error);
        EXPECT_EQ(response->toArgs().data(), c.body.data());
    }
    const HandshakeResponse handshake(17, error);
    EXPECT_TRUE(handshake.redirectHostPort().isNull());
    const LoginResponse login(17, error);
    EXPECT_EQ(login.status(), LoginResponseStatus::UnknownError);
    // A response built from an error starts at user id 0, matching the int64(0) in the expected
    // body, and not at the -1 used for an absent item.
    EXPECT_EQ(login.userId(), 0);
    EXPECT_EQ(InitConnectionResponse(17, error).status(), InitConnectionResponse::UnknownError);
}

TEST(HandshakeLoginLogoutTest, Texts)
{
    // Null requests print only Null, while a null response that has fields of its own lists them
    // after it. Sets print in ascending decimal, so 0x7F00 shows as 32512, and the server id
    // prints as hex. Session ids and tokens appear by size, and the login request leaves its
    // password out entirely.
    message_test::expectTexts({
        {HandshakeRequest(1, 21, HostPort(QStringLiteral("calyte.example"), 4433), FlatSet<short>{0x7F00, 3}).toString(),
         "HandshakeRequest[requestId()=1, m_clientProtocolVersion=21, m_calyteServerHostPort=QString HostPort[m_host=calyte.example, "
         "m_port=4433], m_networkMessageTypesSupportedByClient={3,32512}]"},
        {HandshakeRequest().toString(), "HandshakeRequest[Null]"},
        {HandshakeResponse(2, ResponseError(), 21, 21, HostPort(), QByteArray("\x01\xFE"), FlatSet<short>{1, 2}).toString(),
         "HandshakeResponse[m_requestId=2, m_error=ResponseError[m_errorCode=0, m_errorText=], "
         "m_minProtocolVersionSupportedByServer=21, m_maxProtocolVersionSupportedByServer=21, "
         "m_redirectHostPort=QString HostPort[Null], m_serverId=01fe, m_networkMessageTypesSupportedByServer={1,2}]"},
        {HandshakeResponse().toString(),
         "HandshakeResponse[Null, m_minProtocolVersionSupportedByServer=0, m_maxProtocolVersionSupportedByServer=0, "
         "m_redirectHostPort=QString HostPort[Null], m_serverId=, m_networkMessageTypesSupportedByServer={}]"},
        {InitConnectionRequest(3, kSessionId).toString(), "InitConnectionRequest[requestId()=3, m_userSessionId.size()=32]"},
        {InitConnectionResponse(4, InitConnectionResponse::UserSessionNotFound).toString(),
         "InitConnectionResponse[m_requestId=4, m_error=ResponseError[m_errorCode=0, m_errorText=], m_status=1]"},
        {LoginRequest(5, QStringLiteral("alice"), QStringLiteral("hunter2"), ClientType::Android, QStringLiteral("tok123"),
                      true)
             .toString(),
         "LoginRequest[requestId()=5, m_userName=alice, m_clientType.name()=Android, m_clientDeviceToken.size()=6, "
         "m_isClientSignedByProductionCertificate=true]"},
        {LoginRequest().toString(), "LoginRequest[Null]"},
        {LoginResponse(6, LoginResponseStatus::Success, kSessionId, 42, false).toString(),
         "LoginResponse[m_requestId=6, m_error=ResponseError[m_errorCode=0, m_errorText=], m_status.name()=Success, "
         "m_userSessionId.size()=32, m_userId=42, m_isCloudModeEnabled=false]"},
        {LoginResponse().toString(),
         "LoginResponse[Null, m_status.name()=UnknownError, m_userSessionId.size()=0, m_userId=0, m_isCloudModeEnabled=false]"},
        {LogoutRequest(7).toString(), "LogoutRequest[requestId()=7]"},
        {LogoutResponse(8, ResponseError(QStringLiteral("no"))).toString(),
         "LogoutResponse[m_requestId=8, m_error=ResponseError[m_errorCode=1, m_errorText=no]]"},
        {LogoutResponse().toString(), "LogoutResponse[Null]"},
        {RenewWebApiAccessTokenRequest(9, 42, 1700000000000).toString(),
         "RenewWebApiAccessTokenRequest[requestId()=9, m_targetUserId=42, m_expireUtcInMillis=1700000000000]"},
        {RenewWebApiAccessTokenResponse(10, kToken).toString(),
         "RenewWebApiAccessTokenResponse[m_requestId=10, m_error=ResponseError[m_errorCode=0, m_errorText=], "
         "m_webApiAccessToken.size()=16]"},
    });
}

// No text and no log line of a login shows its password.
TEST(HandshakeLoginLogoutTest, PasswordNeverShown)
{
    const QString password = QStringLiteral("hunter2");
    // Must exist before the first decoding, or lines logged by it would escape the check at the
    // end.
    LogCapture log;
    const LoginRequest request(5, QStringLiteral("alice"), password, ClientType::Web, QString(), false);
    QStringList texts{request.toString()};
    // The factory returns a raw pointer, which the unique_ptr takes over and deletes.
    std::unique_ptr<NetworkMessage> decoded(NetworkMessage::createFromByteArray(request.toByteArray(false)));
    ASSERT_NE(decoded, nullptr);
    texts.append(decoded->toString());
    // The request writes six items. Cut to 3, the added number lands in the client type place and
    // the list is read as 3 items. Cut to 4 or 5, it replaces the token or the flag and the body
    // is rejected. For 6 and 7 nothing is removed and the number is an ignored extra.
    for (int items = 3; items <= 7; ++items) {
        ArgList args = request.toArgs();
        while (args.size() > items)
            args.removeLast();
        args.appendInt32(0);  // a stray or mistyped item
        LoginRequest::fromArgs(args);
    }
    texts.append(log.messages());
    // One line each from the lengths 4 and 5. Without this count the loop below could pass on an
    // empty log and prove nothing.
    EXPECT_EQ(log.count(), 2);
    for (const QString& text : texts) {
        EXPECT_FALSE(text.contains(password)) << text.toStdString();
        // Byte arrays can be printed as hex, so the password is searched for in that form as well.
        EXPECT_FALSE(text.contains(QString::fromLatin1(password.toUtf8().toHex()))) << text.toStdString();
    }
}
