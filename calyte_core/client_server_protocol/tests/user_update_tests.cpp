/*
 * Pins the wire form and the printed text of the messages that change a user's name, password,
 * profile, admin role or status, or force a password change. Besides round trips, it fixes how the
 * readers treat unknown status numbers and unreadable profile bytes, which do not make a message
 * null. It also fixes that passwords appear in texts and logs by length alone. The last two tests
 * cover how refused requests are answered and what toString() gives.
 */
#include "MessageRoundTrip.h"

using namespace client_server_protocol;
using message_test::Body;
using message_test::wrongArgs;

namespace {

// 32 ASCII characters, so the length is 32 both as a string and as UTF-8 bytes; the expected texts
// and log lines rely on that number.
const QString kTemporaryPassword = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");

UserProperties profile()
{
    // Sets a text field and a list of two entries and leaves the other properties at their
    // defaults, so both kinds of field pass through the round trip.
    UserProperties properties;
    properties.setLastName(QStringLiteral("Smith"));
    properties.setEmailAddresses({QStringLiteral("a@example.org"), QStringLiteral("b@example.org")});
    return properties;
}

}  // namespace

TEST(UserUpdateTest, SamplesRoundTrip)
{
    const ResponseError notFound(QStringLiteral("User not found by userId=42."));
    message_test::expectRoundTrips(
        SetUserNameRequest(1, 42, QStringLiteral("bob")), SetUserNameResponse(2, notFound, 42),
        SetUserPasswordRequest(3, 42, QStringLiteral("old"), QStringLiteral("new secret")),
        SetUserPasswordResponse(4, ResponseError(), 42), SetUserProfileFieldsRequest(5, 42, profile()),
        SetUserProfileFieldsResponse(6, ResponseError()), SetUserAdminRoleRequest(7, 42, true),
        SetUserAdminRoleResponse(8, ResponseError()), SetUserStatusRequest(9, 42, UserStatus::DeletionInProgress),
        SetUserStatusResponse(10, ResponseError()), ForceUserToChangeItsPasswordRequest(11, 42),
        ForceUserToChangeItsPasswordResponse(12, ResponseError(), 42, kTemporaryPassword),
        ForceUserToChangeItsPasswordResponse(13, notFound, 42, QString()));
}

TEST(UserUpdateTest, Bodies)
{
    // Makes the check for one expected status; the inner lambda copies the value because it
    // outlives this call.
    const auto status = [](UserStatus expected) {
        return [expected](const SetUserStatusRequest& m) { EXPECT_EQ(m.userStatus(), expected); };
    };
    // A number outside the known statuses, such as 7 or -1, is logged and read as Suspended, and
    // the message stays valid. An item of the wrong type is different: the message is null and its
    // status reads Active. Callers therefore have to test for null before they use the status.
    message_test::expectBodyCases<SetUserStatusRequest>({
        {"2", Body().int32(9).int64(42).int8(2), false, status(UserStatus::DeletionInProgress), {}},
        {"7 is no status", Body().int32(9).int64(42).int8(7), false, status(UserStatus::Suspended),
         {QStringLiteral("Unexpected intValue: 7")}},
        {"-1 is no status", Body().int32(9).int64(42).int8(-1), false, status(UserStatus::Suspended),
         {QStringLiteral("Unexpected intValue: -1")}},
        {"an Int32 status", Body().int32(9).int64(42).int32(1), true, status(UserStatus::Active),
         {wrongArgs(QStringLiteral("ArgList[Int32:9, Int64:42, Int32:1]"))}},
    });
    // Three bytes that are no properties blob give default properties, with no log line and a
    // message that is not null. The receiver cannot tell this from a request with empty fields.
    message_test::expectBodyCases<SetUserProfileFieldsRequest>({
        {"no properties blob", Body().int32(5).int64(42).bytes("\x01\x02\x03"), false,
         [](const SetUserProfileFieldsRequest& m) { EXPECT_EQ(m.userProfileFields(), UserProperties()); }, {}},
        {"no fields item", Body().int32(5).int64(42), true, nullptr,
         {wrongArgs(QStringLiteral("ArgList[Int32:5, Int64:42]"))}},
    });
    // From the second item on, the log gives sizes instead of values, so the current password
    // "old" appears as String.size()=3. The user id is covered as well and shows its 8 bytes.
    message_test::expectBodyCases<SetUserPasswordRequest>({
        {"no new password: both passwords by size", Body().int32(3).int64(42).string(QStringLiteral("old")), true,
         nullptr, {wrongArgs(QStringLiteral("ArgList[Int32:3, Int64.size()=8, String.size()=3]"))}},
    });
    // An empty password next to an error is valid. If the password arrives as bytes, the log still
    // hides it and prints ByteArray.size()=32.
    message_test::expectBodyCases<ForceUserToChangeItsPasswordResponse>({
        {"an error and no password",
         Body().int32(13).bytes(ResponseError(QStringLiteral("x")).toByteArray()).int64(42).string(QString()), false,
         [](const ForceUserToChangeItsPasswordResponse& m) {
             EXPECT_TRUE(m.error().hasError());
             EXPECT_EQ(m.userId(), 42);
             EXPECT_TRUE(m.newTemporaryPassword().isEmpty());
         },
         {}},
        {"a mistyped password", Body().int32(13).bytes(QByteArray()).int64(42).bytes(kTemporaryPassword.toUtf8()), true,
         nullptr, {wrongArgs(QStringLiteral("ArgList[Int32:13, ByteArray(0)[], Int64.size()=8, ByteArray.size()=32]"))}},
    });
    // A default-built request reports Active, the same value a null message gave above.
    EXPECT_EQ(SetUserStatusRequest().userStatus(), UserStatus::Active);
}

// Refused profile, role and status changes are answered with their own simple response; refused
// name, password and reset requests get a ServerErrorEvent instead.
TEST(UserUpdateTest, ErrorResponses)
{
    const ResponseError error(QStringLiteral("refused"));
    const ArgList refusal = Body().int32(17).bytes(error.toByteArray());
    // The types in the last list are those whose responses carry a user id after the error, so the
    // two-item refusal would not fill them.
    message_test::expectErrorResponses(error,
                                       {
                                           {NetworkMessageType::SetUserProfileFieldsRequest, refusal},
                                           {NetworkMessageType::SetUserAdminRoleRequest, refusal},
                                           {NetworkMessageType::SetUserStatusRequest, refusal},
                                       },
                                       {NetworkMessageType::SetUserNameRequest, NetworkMessageType::SetUserPasswordRequest,
                                        NetworkMessageType::ForceUserToChangeItsPasswordRequest});
}

TEST(UserUpdateTest, Texts)
{
    // The response samples below that are not null use request id 4, so that they can share this
    // prefix.
    const QString noError = QStringLiteral("m_requestId=4, m_error=ResponseError[m_errorCode=0, m_errorText=]");
    // Passwords print as lengths: "old" gives 3 and "new secret" gives 10. A null reset response
    // still prints its user id and password length after the word Null.
    message_test::expectTexts({
        {SetUserNameRequest(1, 42, QStringLiteral("bob")).toString(), "SetUserNameRequest[m_userId=42, m_userName=bob]"},
        {SetUserNameResponse(4, ResponseError(), 42).toString(), "SetUserNameResponse[" + noError + ", m_userId=42]"},
        {SetUserPasswordRequest(3, 42, QStringLiteral("old"), QStringLiteral("new secret")).toString(),
         "SetUserPasswordRequest[m_userId=42, m_currentPassword.length()=3, m_newPassword.length()=10]"},
        {SetUserPasswordResponse(4, ResponseError(), 42).toString(), "SetUserPasswordResponse[" + noError + ", m_userId=42]"},
        {SetUserProfileFieldsRequest(5, 42, profile()).toString(),
         "SetUserProfileFieldsRequest[m_userId=42, m_userProfileFields=" + profile().toString() + "]"},
        {SetUserProfileFieldsResponse(4, ResponseError()).toString(), "SetUserProfileFieldsResponse[" + noError + "]"},
        {SetUserAdminRoleRequest(7, 42, true).toString(), "SetUserAdminRoleRequest[m_userId=42, m_isAdmin=true]"},
        {SetUserStatusRequest(9, 42, UserStatus::Suspended).toString(),
         "SetUserStatusRequest[m_userId=42, m_userStatus.name()=Suspended]"},
        {SetUserStatusRequest().toString(), "SetUserStatusRequest[Null]"},
        {ForceUserToChangeItsPasswordRequest(11, 42).toString(), "ForceUserToChangeItsPasswordRequest[m_userId=42]"},
        {ForceUserToChangeItsPasswordResponse(4, ResponseError(), 42, kTemporaryPassword).toString(),
         "ForceUserToChangeItsPasswordResponse[" + noError + ", m_userId=42, m_newTemporaryPassword.length()=32]"},
        {ForceUserToChangeItsPasswordResponse().toString(),
         "ForceUserToChangeItsPasswordResponse[Null, m_userId=0, m_newTemporaryPassword.length()=0]"},
    });
}
