/*
 * Checks the messages that carry push options, a device token, an encryption key and Firebase
 * settings. Sample messages go through the shared round-trip check, hand-built bodies are read
 * back with the expected log lines, and text forms are compared literally. The same constants feed
 * the samples and the expected texts. A second concern runs through the cases: keys, tokens and
 * Firebase strings may show up in logs only as sizes.
 */
#include "MessageRoundTrip.h"

using namespace client_server_protocol;
using message_test::Body;
using message_test::wrongArgs;

namespace {

const FirebaseOptions kFirebase(QStringLiteral("calyte-push"), QStringLiteral("1:42:android:9f"),
                                QStringLiteral("AIzaSyKey0123"));
const UserPushNotificationOptions kOnlyAway(true, FlatSet<qint8>{3});
// Text of an error-free ResponseError, shared by the response texts below. The ResponseError tests
// pin the same wording, so both must change together.
const QString kNoError = QStringLiteral("m_error=ResponseError[m_errorCode=0, m_errorText=]");

}  // namespace

TEST(PushNotificationsTest, SamplesRoundTrip)
{
    // Empty forms are sampled beside filled ones, since default options and three empty Firebase
    // strings must be valid content, not read failures.
    message_test::expectRoundTrips(
        SetPushNotificationEncryptionKeyRequest(1, QByteArray(32, '\x5A')),
        SetPushNotificationEncryptionKeyResponse(2, ResponseError()),
        SetUserPushNotificationOptionsRequest(3, kOnlyAway),
        SetUserPushNotificationOptionsRequest(4, UserPushNotificationOptions()),
        SetUserPushNotificationOptionsResponse(5, ResponseError()),
        SetClientDeviceTokenRequest(6, QString(64, QLatin1Char('t'))),
        SetClientDeviceTokenResponse(7, ResponseError(QStringLiteral("x"))), FirebaseOptionsRequest(8),
        FirebaseOptionsResponse(9, kFirebase),
        FirebaseOptionsResponse(10, FirebaseOptions(QString(), QString(), QString())),
        FirebaseOptionsChangedEvent(kFirebase));
}

TEST(PushNotificationsTest, Bodies)
{
    // Shared by three cases: whether the options item is empty, unreadable or absent, the getter
    // must give default options.
    const auto defaults = [](const SetUserPushNotificationOptionsRequest& m) {
        EXPECT_EQ(m.userPushNotificationOptions(), UserPushNotificationOptions());
    };
    // The flag after each body says whether the message as a whole is rejected. An options item
    // that holds an int8 where a bool is due only logs and falls back to defaults, while an absent
    // or mistyped item rejects the message. A nullptr means no further check on the result.
    message_test::expectBodyCases<SetUserPushNotificationOptionsRequest>({
        {"an empty options item", Body().int32(3).bytes(QByteArray()), false, defaults, {}},
        {"an options item that does not read", Body().int32(3).bytes(ArgList(Body().int8(1)).data()), false, defaults,
         {QStringLiteral("\"Cannot read bool by index 0\"")}},
        {"the request id alone", Body().int32(3), true, defaults, {wrongArgs(QStringLiteral("ArgList[Int32:3]"))}},
        {"options as text", Body().int32(3).string(QString()), true, nullptr,
         {wrongArgs(QStringLiteral("ArgList[Int32:3, String[]]"))}},
    });
    // The body is the request id and three strings, with no error item, although the text form of
    // this response does print m_error.
    const ArgList emptyOptions = Body().int32(9).string(QString()).string(QString()).string(QString());
    EXPECT_EQ(FirebaseOptionsResponse(9, FirebaseOptions(QString(), QString(), QString())).toArgs().data(),
              emptyOptions.data());
    message_test::expectBodyCases<FirebaseOptionsResponse>({
        {"three empty strings", emptyOptions, false,
         [](const FirebaseOptionsResponse& m) {
             EXPECT_EQ(m.firebaseOptions(), FirebaseOptions(QString(), QString(), QString()));
         },
         {}},
    });
    // The API key never reaches the log, so none of the three strings does.
    message_test::expectBodyCases<FirebaseOptionsChangedEvent>({
        {"two strings", Body().string(QStringLiteral("calyte-push")).string(QStringLiteral("AIzaSyKey0123")), true,
         [](const FirebaseOptionsChangedEvent& m) {
             // One string short, the event is rejected as a whole: the two strings that did read
             // are dropped too.
             EXPECT_EQ(m.firebaseOptions(), FirebaseOptions(QString(), QString(), QString()));
         },
         {wrongArgs(QStringLiteral("ArgList[String.size()=11, String.size()=13]"))}},
    });
    // The token must arrive as a string and the key below as bytes; the other type is rejected
    // even where the content would fit. The log gives only the length, 3 for "tok".
    message_test::expectBodyCases<SetClientDeviceTokenRequest>({
        {"a token as bytes", Body().int32(6).bytes("tok"), true, nullptr,
         {wrongArgs(QStringLiteral("ArgList[Int32:6, ByteArray.size()=3]"))}},
    });
    message_test::expectBodyCases<SetPushNotificationEncryptionKeyRequest>({
        {"a key as text", Body().int32(1).string(QStringLiteral("key")), true, nullptr,
         {wrongArgs(QStringLiteral("ArgList[Int32:1, String.size()=3]"))}},
    });
}

TEST(PushNotificationsTest, ErrorResponses)
{
    const ResponseError error(QStringLiteral("refused"));
    // Builds the refusal from the request's type, its id 17 and the error.
    const QSharedPointer<Response> refusal =
        message_test::errorResponseTo(NetworkMessageType::SetPushNotificationEncryptionKeyRequest, 17, error);
    // Has to be an ASSERT, because the next lines dereference the pointer.
    ASSERT_FALSE(refusal.isNull());
    EXPECT_EQ(refusal->type(), NetworkMessageType(NetworkMessageType::SetPushNotificationEncryptionKeyResponse));
    // The refusal repeats the request id so that it can be matched to its request, then carries
    // the error in its byte form.
    EXPECT_EQ(refusal->toArgs().data(), ArgList(Body().int32(17).bytes(error.toByteArray())).data());
    // These three request types get a null pointer instead of a refusal, so code that asks for one
    // must be ready for null. Two of them do have a response class that takes a ResponseError.
    for (const auto type : {NetworkMessageType::SetUserPushNotificationOptionsRequest,
                            NetworkMessageType::SetClientDeviceTokenRequest, NetworkMessageType::FirebaseOptionsRequest})
        EXPECT_TRUE(message_test::errorResponseTo(type, 17, error).isNull());
}

TEST(PushNotificationsTest, Texts)
{
    const QString firebase = kFirebase.toString();
    // The expected texts below are built from this same string, so a key printed by toString()
    // would match itself there and go unnoticed. This check is the one that catches it.
    ASSERT_FALSE(firebase.contains(kFirebase.apiKey()));
    // Default-constructed messages differ: the options request prints id 0 and default options,
    // while the Firebase event prints Null.
    message_test::expectTexts({
        {SetPushNotificationEncryptionKeyRequest(1, QByteArray(32, '\x5A')).toString(),
         "SetPushNotificationEncryptionKeyRequest[requestId()=1, m_encryptionKey.size()=32]"},
        {SetUserPushNotificationOptionsRequest(3, kOnlyAway).toString(),
         "SetUserPushNotificationOptionsRequest[requestId()=3, m_userPushNotificationOptions=" + kOnlyAway.toString()
             + "]"},
        {SetUserPushNotificationOptionsRequest().toString(),
         "SetUserPushNotificationOptionsRequest[requestId()=0, m_userPushNotificationOptions="
             + UserPushNotificationOptions().toString() + "]"},
        {SetUserPushNotificationOptionsResponse(5, ResponseError()).toString(),
         "SetUserPushNotificationOptionsResponse[m_requestId=5, " + kNoError + "]"},
        {SetClientDeviceTokenRequest(6, QString(64, QLatin1Char('t'))).toString(),
         "SetClientDeviceTokenRequest[requestId()=6, m_clientDeviceToken.size()=64]"},
        {FirebaseOptionsRequest(8).toString(), "FirebaseOptionsRequest[requestId()=8]"},
        {FirebaseOptionsResponse(9, kFirebase).toString(),
         "FirebaseOptionsResponse[m_requestId=9, " + kNoError + ", m_firebaseOptions=" + firebase + "]"},
        {FirebaseOptionsChangedEvent(kFirebase).toString(), "FirebaseOptionsChangedEvent[m_firebaseOptions=" + firebase + "]"},
        {FirebaseOptionsChangedEvent().toString(), "FirebaseOptionsChangedEvent[Null]"},
    });
}
