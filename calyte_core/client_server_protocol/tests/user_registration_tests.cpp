/*
 * Checks the messages of self-registration: whether a name is free, what registration requires,
 * the registration itself, and sending and checking an email verification code. Two enumerations
 * report what went wrong, and their conversion from integers is tested first, because the response
 * bodies depend on it: an unknown number has to end as an unspecified error and not as success.
 * The body tests then show that an incomplete message gives up the values it had already received.
 * Further tests make sure that the password and the code are shown by size only, in log lines as
 * well as in texts.
 */
#include "EnumerationChecks.h"
#include "MessageRoundTrip.h"

using namespace client_server_protocol;
using message_test::Body;
using message_test::wrongArgs;

namespace {

// Sixteen ASCII characters, so the size shown is 16 both for the string and for its UTF-8 bytes.
const QString kCode = QStringLiteral("0123456789ABCDEF");
// The responses here are built without a ResponseError, yet their text includes this successful
// one.
const QString kNoError = QStringLiteral("m_error=ResponseError[m_errorCode=0, m_errorText=]");

}  // namespace

TEST(UserRegistrationTest, SamplesRoundTrip)
{
    // The two requirement flags are given different values, so reading them in the wrong order
    // would show.
    message_test::expectRoundTrips(
        IsUserNameAvailableRequest(1, QStringLiteral("ann")), IsUserNameAvailableResponse(2, true),
        UserSelfRegistrationRequirementsRequest(3), UserSelfRegistrationRequirementsResponse(4, true, false),
        UserSelfRegistrationRequest(5, QStringLiteral("ann"), QStringLiteral("secret-pw1"),
                                    QStringLiteral("ann@example.org"), kCode),
        UserSelfRegistrationResponse(6, UserSelfRegistrationError::InvalidPassword),
        SendEmailAddressVerificationCodeRequest(7, QStringLiteral("ann"), QStringLiteral("ann@example.org")),
        SendEmailAddressVerificationCodeResponse(8, SendEmailAddressVerificationCodeError::EmailSendingError,
                                                 QStringLiteral("SmtpClient::ErrorCode: 3")),
        CheckEmailAddressVerificationCodeRequest(9, QStringLiteral("ann"), QStringLiteral("ann@example.org"), kCode),
        CheckEmailAddressVerificationCodeResponse(10, true));
}

TEST(UserRegistrationTest, Enumerations)
{
    // A row gives the number read, the value and name it must lead to, and whether a line is
    // logged with the number in it. The rows on both sides of the limit matter most: 6 is the last
    // known value and is accepted silently, while 7 and -1 become 6 and are logged.
    test_support::checkEnumerationFromInt<UserSelfRegistrationError>(
        {
            {0, 0, "NoError", false},
            {4, 4, "EmailAddressVerificationFailed", false},
            {6, 6, "UnspecifiedError", false},
            {7, 6, "UnspecifiedError", true},
            {-1, 6, "UnspecifiedError", true},
        },
        QStringLiteral("Unhandled case: %1"));
    // The same rule with a different limit: 8 is the last known value, so 9 becomes 8. A 7 is
    // TimedOut here, whereas the other enumeration does not know it.
    test_support::checkEnumerationFromInt<SendEmailAddressVerificationCodeError>(
        {
            {0, 0, "NoError", false},
            {7, 7, "TimedOut", false},
            {8, 8, "UnspecifiedError", false},
            {9, 8, "UnspecifiedError", true},
            {-1, 8, "UnspecifiedError", true},
        },
        QStringLiteral("Unhandled case: %1"));
    // Lists the full set of values, so adding one to either enumeration needs a change here and in
    // the rows above that test the first number past the end.
    EXPECT_EQ(test_support::enumerationValues<UserSelfRegistrationError>(), (QList<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(test_support::enumerationValues<SendEmailAddressVerificationCodeError>(),
              (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    // Here the name is asked of a value that lies outside the table, which has its own log text.
    // One number lies just past the end and the other below zero.
    test_support::checkEnumerationNameOutsideTable<UserSelfRegistrationError>(7, QStringLiteral("Unexpected m_value: 7"));
    test_support::checkEnumerationNameOutsideTable<SendEmailAddressVerificationCodeError>(
        -3, QStringLiteral("Unexpected m_value: -3"));
}

// The null objects of the two responses with an error enumeration hold NoError: only isNull()
// tells a malformed body from a success.
TEST(UserRegistrationTest, Bodies)
{
    // An unknown error number does not make the response null: the request id is kept and the
    // error reads as UnspecifiedError.
    const auto unspecified = [](const UserSelfRegistrationResponse& m) {
        EXPECT_EQ(m.requestId(), 5);
        EXPECT_EQ(m.userSelfRegistrationError(), UserSelfRegistrationError::UnspecifiedError);
    };
    message_test::expectBodyCases<UserSelfRegistrationResponse>({
        {"error 9", Body().int32(5).int8(9), false, unspecified, {QStringLiteral("Unhandled case: 9")}},
        {"error -1", Body().int32(5).int8(-1), false, unspecified, {QStringLiteral("Unhandled case: -1")}},
        {"no error item", Body().int32(5), true,
         [](const UserSelfRegistrationResponse& m) {
             EXPECT_EQ(m.userSelfRegistrationError(), UserSelfRegistrationError::NoError);
         },
         {wrongArgs(QStringLiteral("ArgList[Int32:5]"))}},
    });
    // The 7 is a known value, TimedOut, but the text item after it is required. Without it the
    // whole message is null and the error falls back to NoError, so the value must not be used
    // before isNull() is checked.
    message_test::expectBodyCases<SendEmailAddressVerificationCodeResponse>({
        {"no text item", Body().int32(5).int8(7), true,
         [](const SendEmailAddressVerificationCodeResponse& m) {
             EXPECT_EQ(m.sendEmailAddressVerificationCodeError(), SendEmailAddressVerificationCodeError::NoError);
         },
         {wrongArgs(QStringLiteral("ArgList[Int32:5, Int8:7]"))}},
    });
    // The first flag arrives as true but reads as false, because a body without the second flag
    // gives a null message and not a half-filled one.
    message_test::expectBodyCases<UserSelfRegistrationRequirementsResponse>({
        {"without the last flag", Body().int32(4).boolean(true), true,
         [](const UserSelfRegistrationRequirementsResponse& m) {
             EXPECT_FALSE(m.isUserSelfRegistrationEnabled());
             EXPECT_FALSE(m.isEmailVerificationRequired());
         },
         {wrongArgs(QStringLiteral("ArgList[Int32:4, Bool:true]"))}},
    });
    // Bytes are not accepted in place of a string, even when they spell a proper name. A user name
    // is not kept secret, so the log line shows its bytes 97, 110, 110.
    message_test::expectBodyCases<IsUserNameAvailableRequest>({
        {"a name as bytes", Body().int32(1).bytes("ann"), true, nullptr,
         {wrongArgs(QStringLiteral("ArgList[Int32:1, ByteArray(3)[97, 110, 110]]"))}},
    });
}

// A bad body never shows the password or the code: a body with a password shows every item after
// the request id by type and size, one with only a code shows that item so.
TEST(UserRegistrationTest, SecretsStayOutOfBadBodyLines)
{
    // In the shifted body the name is missing, so the password stands where the name belongs.
    // Hiding only the item at the password's place would print it, which is why the sizes 10, 7
    // and 16 are all that is shown.
    message_test::expectBodyCases<UserSelfRegistrationRequest>({
        {"code missing", Body().int32(5).string("ann").string("secret-pw1").string("a@b.org"), true, nullptr,
         {wrongArgs(QStringLiteral("ArgList[Int32:5, String.size()=3, String.size()=10, String.size()=7]"))}},
        {"a shifted body", Body().int32(5).string("secret-pw1").string("a@b.org").bytes(kCode.toUtf8()), true,
         nullptr,
         {wrongArgs(QStringLiteral("ArgList[Int32:5, String.size()=10, String.size()=7, ByteArray.size()=16]"))}},
    });
    // This request has no password, so the name and the address may be printed. Only the item in
    // the place of the code is reduced to its size, and this holds although it has the wrong type.
    message_test::expectBodyCases<CheckEmailAddressVerificationCodeRequest>({
        {"the code as bytes", Body().int32(9).string("ann").string("a@b.org").bytes(kCode.toUtf8()), true, nullptr,
         {wrongArgs(QStringLiteral("ArgList[Int32:9, String[ann], String[a@b.org], ByteArray.size()=16]"))}},
    });
}

TEST(UserRegistrationTest, Texts)
{
    // The password shows as size 10 and the code as size 16, while names, addresses and the error
    // string from sending the email are printed in full. Enumerations appear by name. A refused
    // registration still shows m_errorCode=0, since its reason is in its own enumeration, and the
    // null response shows NoError, so only the word "Null" sets it apart from a success.
    message_test::expectTexts({
        {IsUserNameAvailableRequest(1, QStringLiteral("ann")).toString(), "IsUserNameAvailableRequest[m_userName=ann]"},
        {IsUserNameAvailableResponse(2, true).toString(),
         "IsUserNameAvailableResponse[m_requestId=2, " + kNoError + ", m_isUserNameAvailable=true]"},
        {UserSelfRegistrationRequirementsRequest().toString(), "UserSelfRegistrationRequirementsRequest[Null]"},
        {UserSelfRegistrationRequirementsResponse(4, true, false).toString(),
         "UserSelfRegistrationRequirementsResponse[m_requestId=4, " + kNoError
             + ", m_isUserSelfRegistrationEnabled=true, m_isEmailVerificationRequired=false]"},
        {UserSelfRegistrationRequest(5, QStringLiteral("ann"), QStringLiteral("secret-pw1"),
                                     QStringLiteral("ann@example.org"), kCode)
             .toString(),
         "UserSelfRegistrationRequest[requestId()=5, m_userName=ann, m_password.size()=10, "
         "m_emailAddress=ann@example.org, m_verificationCode.size()=16]"},
        {UserSelfRegistrationResponse(6, UserSelfRegistrationError::InvalidUserName).toString(),
         "UserSelfRegistrationResponse[m_requestId=6, " + kNoError
             + ", m_userSelfRegistrationError.name()=InvalidUserName]"},
        {UserSelfRegistrationResponse().toString(),
         "UserSelfRegistrationResponse[Null, m_userSelfRegistrationError.name()=NoError]"},
        {SendEmailAddressVerificationCodeRequest(7, QStringLiteral("ann"), QStringLiteral("a@b.org")).toString(),
         "SendEmailAddressVerificationCodeRequest[requestId()=7, m_userName=ann, m_emailAddress=a@b.org]"},
        {SendEmailAddressVerificationCodeResponse(8, SendEmailAddressVerificationCodeError::EmailSendingError,
                                                  QStringLiteral("SmtpClient::ErrorCode: 3"))
             .toString(),
         "SendEmailAddressVerificationCodeResponse[m_requestId=8, " + kNoError
             + ", m_sendEmailAddressVerificationCodeError.name()=EmailSendingError, "
               "m_errorString=SmtpClient::ErrorCode: 3]"},
        {CheckEmailAddressVerificationCodeRequest(9, QStringLiteral("ann"), QStringLiteral("a@b.org"), kCode).toString(),
         "CheckEmailAddressVerificationCodeRequest[requestId()=9, m_userName=ann, m_emailAddress=a@b.org, "
         "m_verificationCode.size()=16]"},
        {CheckEmailAddressVerificationCodeResponse(10, false).toString(),
         "CheckEmailAddressVerificationCodeResponse[m_requestId=10, " + kNoError + ", m_isVerificationCodeValid=false]"},
    });
}
