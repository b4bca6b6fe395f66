/*
 * Exercises a value that pairs a type number with stored bytes: how it is built from raw data or
 * from a typed record, read back through accessors, compared and printed. Raw data passes through
 * the reader for its type and is held in a canonical form, so bytes that are too short, too long
 * or unreadable come out changed for some types and untouched for others. Accessors check the type
 * first and answer a mismatch with a fallback value rather than an error. Where messages matter, a
 * LogCapture must exist before the calls under test, and its messages pile up until it is cleared.
 */
#include "ArgList.h"
#include "LogCapture.h"
#include "ServerProperty.h"
#include "TestUtil.h"

#include <gtest/gtest.h>

#include <functional>

using test_support::hex;
using test_support::LogCapture;

namespace {

// Bytes that no record reader accepts: an incomplete Bool item.
const QByteArray Broken = hex("01");

// Writes the values as Bool items in the order given. Tests use it to make record data with fewer
// or more items than the current form has, which the typed records cannot produce themselves.
QByteArray boolList(std::initializer_list<bool> values)
{
    ArgList args;
    for (bool value : values)
        args.appendBool(value);
    return args.data();
}

// Leaves the other permissions as constructed, that is Inherited, so after resolving over all
// granted the nudge is the one that differs.
RoomPermissions roomPermissionsWithNudgeDenied()
{
    RoomPermissions permissions;
    permissions.setCanSendNudge(PermissionState::Denied);
    return permissions;
}

}  // namespace

// Type numbers have a gap after 4, so a type's position in all() is not its number: position 5
// holds 7. Code that indexes the list by value would pick the wrong type.
TEST(ServerPropertyTest, Types)
{
    struct Type
    {
        int value;
        const char* name;
    };
    // Row order matters, because the loop below compares each row with all() by position as well
    // as by value.
    const Type types[] = {{0, "Undefined"},
                          {1, "BasicGlobalPermissions"},
                          {2, "WebApiAccessTokens"},
                          {3, "BasicPublicRoomPermissions"},
                          {4, "BasicPrivateRoomPermissions"},
                          {7, "ServerPushNotificationOptions"},
                          {8, "DirectoryServerOptions"},
                          {9, "SmtpServerOptions"},
                          {10, "UserSelfRegistrationOptions"},
                          {11, "ServerId"},
                          {12, "SelfSignedSslCertificateOptions"},
                          {13, "WebClientOptions"}};
    LogCapture log;
    // Has to stop the test on failure, since the loop calls at() for twelve positions and a
    // shorter list would be read past its end.
    ASSERT_EQ(ServerPropertyType::all().size(), 12);
    int index = 0;
    for (const Type& type : types) {
        const ServerPropertyType fromInt = ServerPropertyType::fromInt(type.value);
        EXPECT_EQ(fromInt.value(), type.value);
        EXPECT_EQ(fromInt.name(), type.name);
        EXPECT_EQ(ServerPropertyType::all().at(index++), fromInt);
    }
    // Known numbers and their names log nothing. This has to be checked before the next loop
    // clears the capture.
    EXPECT_EQ(log.count(), 0);

    // The two numbers in the gap, the first one past the end and a negative one all fall back to
    // Undefined.
    for (int value : {5, 6, 14, -1}) {
        // Without this the second value would see two messages and the comparison with a one-item
        // list would fail.
        log.clear();
        EXPECT_EQ(ServerPropertyType::fromInt(value), ServerPropertyType::Undefined);
        EXPECT_EQ(log.messages(QtCriticalMsg),
                  QStringList{QStringLiteral("Unexpected value: %1").arg(value)});
    }
    log.clear();
    // Constructing from a cast value skips the check in fromInt, so 6 is kept instead of becoming
    // Undefined. The name then falls back to the number as text, and it is name() that logs.
    EXPECT_EQ(ServerPropertyType(ServerPropertyType::Value(6)).name(), "6");
    EXPECT_EQ(log.messages(QtCriticalMsg), QStringList{"Unexpected m_value: \"6\""});
}

TEST(ServerPropertyTest, NullProperty)
{
    LogCapture log;
    const ServerProperty null;
    EXPECT_TRUE(null.isNull());
    EXPECT_EQ(null.type(), ServerPropertyType::Undefined);
    EXPECT_TRUE(null.data().isEmpty());
    EXPECT_EQ(null.toString(), "QString ServerProperty[Null]");
    // Data given with Undefined is dropped: the result equals the null property, whose data is
    // empty.
    EXPECT_EQ(ServerProperty::fromTypeAndData(ServerPropertyType::Undefined, "anything"), null);

    // Missing values: permissions all granted, everything else null or empty; no defaults.
    EXPECT_EQ(null.toBasicGlobalPermissions(), GlobalPermissions::allGranted());
    EXPECT_EQ(null.toBasicPublicRoomPermissions(), RoomPermissions::allGranted());
    EXPECT_EQ(null.toBasicPrivateRoomPermissions(), RoomPermissions::allGranted());
    EXPECT_EQ(null.toWebApiAccessTokens().size(), 0);
    EXPECT_TRUE(null.toServerPushNotificationOptions().isNull());
    EXPECT_TRUE(null.toDirectoryServerOptions().isNull());
    EXPECT_TRUE(null.toSmtpServerOptions().isNull());
    EXPECT_TRUE(null.toUserSelfRegistrationOptions().isNull());
    EXPECT_TRUE(null.toServerId().isEmpty());
    EXPECT_TRUE(null.toSelfSignedSslCertificateOptions().isNull());
    EXPECT_TRUE(null.toWebClientOptions().isNull());
    EXPECT_EQ(log.count(), 0);

    // A number that is not a type: logged twice (its name, then the refusal), still null.
    const ServerProperty unknown =
        ServerProperty::fromTypeAndData(ServerPropertyType(ServerPropertyType::Value(42)), "x");
    // The refused number is not kept either; type() of the result is Undefined, not 42.
    EXPECT_EQ(unknown, null);
    EXPECT_EQ(log.messages(QtCriticalMsg),
              QStringList({"Unexpected m_value: \"42\"", "Unhandled: \"42\""}));
}

// What each type makes of data its reader rejects, and what the accessor then gives.
TEST(ServerPropertyTest, BrokenDataBecomesCanonical)
{
    struct Case
    {
        ServerPropertyType::Value type;
        // The bytes the property must hold after it was built from Broken, not the bytes fed in.
        QByteArray data;
        // Receives the built property and checks what the accessor for its type returns.
        std::function<void(const ServerProperty&)> check;
    };
    // Three outcomes appear here. Some types replace unreadable data with the bytes of a
    // default-constructed record, some with empty data, and the tokens and the id keep it as it
    // came.
    const Case cases[] = {
        {ServerPropertyType::BasicGlobalPermissions, GlobalPermissions().toByteArray(),
         [](const ServerProperty& p) {
             EXPECT_EQ(p.data().size(), 70);
             // The stored record leaves the permissions Inherited; they turn into granted when the
             // accessor resolves them.
             EXPECT_EQ(p.toBasicGlobalPermissions(), GlobalPermissions::allGranted());
         }},
        {ServerPropertyType::BasicPublicRoomPermissions, RoomPermissions().toByteArray(),
         [](const ServerProperty& p) {
             EXPECT_EQ(p.data().size(), 250);
             EXPECT_EQ(p.toBasicPublicRoomPermissions(), RoomPermissions::allGranted());
         }},
        {ServerPropertyType::BasicPrivateRoomPermissions, RoomPermissions().toByteArray(),
         [](const ServerProperty& p) {
             EXPECT_EQ(p.toBasicPrivateRoomPermissions(), RoomPermissions::allGranted());
         }},
        // Kept as stored, so that renewing a token cannot wipe the set.
        {ServerPropertyType::WebApiAccessTokens, Broken,
         [](const ServerProperty& p) {
             EXPECT_EQ(p.toWebApiAccessTokens().size(), 0);
             // Filled with one token beforehand, so that a failed read which emptied the caller's
             // set would show.
             WebApiAccessTokens tokens;
             tokens.insert(WebApiAccessToken(1, -1, QByteArray(20, 'a')));
             // This overload reports the failure and leaves the set alone, while the one without
             // an argument returns an empty set. Code that writes tokens back needs this one to
             // tell an empty set from an unreadable one.
             EXPECT_FALSE(p.toWebApiAccessTokens(&tokens));
             EXPECT_EQ(tokens.size(), 1);
         }},
        {ServerPropertyType::ServerPushNotificationOptions,
         ServerPushNotificationOptions().toByteArray(),
         [](const ServerProperty& p) {
             const ServerPushNotificationOptions options = p.toServerPushNotificationOptions();
             // The replacement bytes are not empty, so they read back as a record that is not null
             // but has its switch off. Callers cannot use isNull() here to detect that the stored
             // data was broken.
             EXPECT_FALSE(options.isNull());
             EXPECT_FALSE(options.isPushNotificationsEnabledForAndroidOrIOS());
         }},
        {ServerPropertyType::DirectoryServerOptions, QByteArray(),
         [](const ServerProperty& p) { EXPECT_TRUE(p.toDirectoryServerOptions().isNull()); }},
        {ServerPropertyType::SmtpServerOptions, SmtpServerOptions().toByteArray(),
         [](const ServerProperty& p) {
             const SmtpServerOptions options = p.toSmtpServerOptions();
             EXPECT_FALSE(options.isNull());
             EXPECT_EQ(options.smtpServerPort(), 0);
         }},
        {ServerPropertyType::UserSelfRegistrationOptions, hex("01 00 01 00"),
         [](const ServerProperty& p) {
             const UserSelfRegistrationOptions options = p.toUserSelfRegistrationOptions();
             EXPECT_FALSE(options.isNull());
             EXPECT_FALSE(options.isUserSelfRegistrationEnabled());
         }},
        {ServerPropertyType::ServerId, Broken,
         [](const ServerProperty& p) { EXPECT_EQ(p.toServerId(), Broken); }},
        {ServerPropertyType::SelfSignedSslCertificateOptions, QByteArray(),
         [](const ServerProperty& p) {
             EXPECT_TRUE(p.toSelfSignedSslCertificateOptions().isNull());
         }},
        {ServerPropertyType::WebClientOptions, QByteArray(),
         [](const ServerProperty& p) { EXPECT_TRUE(p.toWebClientOptions().isNull()); }},
    };
    for (const Case& c : cases) {
        const ServerPropertyType type(c.type);
        SCOPED_TRACE(type.name().toStdString());
        // Created anew for each row, so that the message count below belongs to one build.
        LogCapture log;
        const ServerProperty property = ServerProperty::fromTypeAndData(type, Broken);
        // Holds for the rows with empty data too: what makes a property null is not the lack of
        // bytes.
        EXPECT_FALSE(property.isNull());
        EXPECT_EQ(property.type(), type);
        EXPECT_EQ(property.data(), c.data);
        // The reader's complaint; the id is taken as it is.
        EXPECT_EQ(log.messages(QtCriticalMsg).size(), c.type == ServerPropertyType::ServerId ? 0 : 1);
        // Runs after the count above, so anything an accessor logs when it reads the data again is
        // not counted.
        c.check(property);
        // Canonical data reads back to itself.
        EXPECT_EQ(ServerProperty::fromTypeAndData(type, property.data()), property);
    }
}

// Lists with too few or too many items are accepted and re-encoded at the current length. Two
// properties that mean the same therefore hold the same bytes, which equality relies on.
TEST(ServerPropertyTest, OlderAndLongerFormsAreRewritten)
{
    LogCapture log;
    // The second item is the permission to create public rooms, as the expected value shows. The
    // items missing after it resolve to granted.
    const QByteArray older = boolList({true, false});
    const ServerProperty global =
        ServerProperty::fromTypeAndData(ServerPropertyType::BasicGlobalPermissions, older);
    // Two Bool items grow to the full record, the same 70 bytes that unreadable data is replaced
    // with.
    EXPECT_EQ(global.data().size(), 70);
    GlobalPermissions expected = GlobalPermissions::allGranted();
    expected.setCanCreatePublicRoom(PermissionState::Denied);
    EXPECT_EQ(global.toBasicGlobalPermissions(), expected);

    // Building from raw data and building from the record parsed from it must agree, or a reloaded
    // property would look changed.
    EXPECT_EQ(global, ServerProperty::fromBasicGlobalPermissions(
                          GlobalPermissions::fromByteArray(older)));

    const ServerProperty push =
        ServerProperty::fromTypeAndData(ServerPropertyType::ServerPushNotificationOptions,
                                        boolList({true}));
    // One true item is filled up until it equals the default options; the missing items do not
    // make the reader fail.
    EXPECT_EQ(push.data(), ServerPushNotificationOptions::defaultValue().toByteArray());

    const ServerProperty web = ServerProperty::fromTypeAndData(ServerPropertyType::WebClientOptions,
                                                               boolList({true, false, true}));
    // The third item is unknown to this record and is lost on rewriting, so extra items do not
    // survive a load and save.
    EXPECT_EQ(web.data(), boolList({true, false}));
    // A different length is not an error, unlike Broken, which costs one critical message for the
    // types that parse it.
    EXPECT_EQ(log.count(), 0);
}

// Permission accessors lay the stored record over all granted, so Inherited becomes granted and a
// stored Denied stays denied. The result has no Inherited left for the caller to handle.
TEST(ServerPropertyTest, PermissionAccessorsResolveOverAllGranted)
{
    const ServerProperty publicRooms = ServerProperty::fromBasicPublicRoomPermissions(RoomPermissions());
    EXPECT_EQ(publicRooms.toBasicPublicRoomPermissions(), RoomPermissions::allGranted());
    // Another type counts as all Inherited.
    EXPECT_EQ(publicRooms.toBasicPrivateRoomPermissions(), RoomPermissions::allGranted());
    EXPECT_EQ(publicRooms.toBasicGlobalPermissions(), GlobalPermissions::allGranted());

    const ServerProperty privateRooms =
        ServerProperty::fromBasicPrivateRoomPermissions(roomPermissionsWithNudgeDenied());
    RoomPermissions expected = RoomPermissions::allGranted();
    expected.setCanSendNudge(PermissionState::Denied);
    EXPECT_EQ(privateRooms.toBasicPrivateRoomPermissions(), expected);
    // The denial belongs to private rooms. The public accessor sees another type and ignores the
    // stored bytes, although both types use the same record.
    EXPECT_EQ(privateRooms.toBasicPublicRoomPermissions(), RoomPermissions::allGranted());

    GlobalPermissions denied;
    denied.setCanChangePassword(PermissionState::Denied);
    GlobalPermissions expectedGlobal = GlobalPermissions::allGranted();
    expectedGlobal.setCanChangePassword(PermissionState::Denied);
    EXPECT_EQ(ServerProperty::fromBasicGlobalPermissions(denied).toBasicGlobalPermissions(),
              expectedGlobal);

    // Holds real data of an unrelated type, yet the answer is still all granted. A caller cannot
    // tell from the result that it asked the wrong property.
    const ServerProperty smtp = ServerProperty::fromSmtpServerOptions(SmtpServerOptions::defaultValue());
    EXPECT_EQ(smtp.toBasicPrivateRoomPermissions(), RoomPermissions::allGranted());
}

// Apart from permissions, asking for another type gives a null record, an empty set or empty
// bytes, and the stored data is not parsed as something it is not.
TEST(ServerPropertyTest, AccessorsOfAnotherTypeGiveNullRecords)
{
    LogCapture log;
    // Starts with a zero byte and includes one above 7f, so treating the id as a C string or as
    // text would change it: cut at the zero, it would be empty.
    const ServerProperty id = ServerProperty::fromServerId(hex("00 ff 10"));
    EXPECT_EQ(id.toServerId(), hex("00 ff 10"));
    EXPECT_TRUE(id.toSmtpServerOptions().isNull());
    EXPECT_TRUE(id.toServerPushNotificationOptions().isNull());
    EXPECT_TRUE(id.toDirectoryServerOptions().isNull());
    EXPECT_TRUE(id.toUserSelfRegistrationOptions().isNull());
    EXPECT_TRUE(id.toSelfSignedSslCertificateOptions().isNull());
    EXPECT_TRUE(id.toWebClientOptions().isNull());
    EXPECT_EQ(id.toWebApiAccessTokens().size(), 0);

    const ServerProperty web = ServerProperty::fromWebClientOptions(WebClientOptions::defaultValue());
    EXPECT_TRUE(web.toServerId().isEmpty());
    EXPECT_TRUE(web.toWebClientOptions().isWebApiEnabled());
    // A mismatch leaves no trace in the log, so callers have to check type() themselves when the
    // difference matters.
    EXPECT_EQ(log.count(), 0);
}

// Equality takes in both the type and the bytes, and goes by content: the first pair is built
// separately and still matches.
TEST(ServerPropertyTest, Equality)
{
    EXPECT_EQ(ServerProperty::fromSmtpServerOptions(SmtpServerOptions::defaultValue()),
              ServerProperty::fromSmtpServerOptions(SmtpServerOptions::defaultValue()));
    EXPECT_NE(ServerProperty::fromServerId(hex("01 02")), ServerProperty::fromServerId(hex("01 03")));
    // Same bytes, other type.
    EXPECT_NE(ServerProperty::fromServerId(WebClientOptions::defaultValue().toByteArray()),
              ServerProperty::fromWebClientOptions(WebClientOptions::defaultValue()));
    // A null record of a type whose null form is empty is still a property, not the null one.
    EXPECT_NE(ServerProperty::fromWebClientOptions(WebClientOptions()), ServerProperty());
}

// The text names the type and then the matching accessor with its value. An id of 0a 1b gives
// "QString ServerProperty[m_type=ServerId, toServerId()=0a1b]".
TEST(ServerPropertyTest, Texts)
{
    WebApiAccessTokens tokens;
    // If the token were printed in hex as the server id is, it would show up as "aabb", which the
    // loop searches for.
    tokens.insert(WebApiAccessToken(1, -1, hex("aa bb")));
    const SelfSignedSslCertificateOptions certificate("CERT", "SECRET-KEY");
    struct Case
    {
        ServerProperty property;
        QString item;
    };
    // Permissions print as the accessor returns them, so a record with nothing set reads as all
    // granted in the text.
    const Case cases[] = {
        {ServerProperty::fromBasicGlobalPermissions(GlobalPermissions()),
         "toBasicGlobalPermissions()=" + GlobalPermissions::allGranted().toString()},
        {ServerProperty::fromWebApiAccessTokens(tokens),
         "toWebApiAccessTokens()=QString WebApiAccessTokens[m_userIdToTokenMap.size()=1]"},
        {ServerProperty::fromBasicPublicRoomPermissions(RoomPermissions()),
         "toBasicPublicRoomPermissions()=" + RoomPermissions::allGranted().toString()},
        {ServerProperty::fromBasicPrivateRoomPermissions(RoomPermissions()),
         "toBasicPrivateRoomPermissions()=" + RoomPermissions::allGranted().toString()},
        {ServerProperty::fromServerPushNotificationOptions(ServerPushNotificationOptions::defaultValue()),
         "toServerPushNotificationOptions()="
             + ServerPushNotificationOptions::defaultValue().toString()},
        {ServerProperty::fromDirectoryServerOptions(DirectoryServerOptions::defaultValue()),
         "toDirectoryServerOptions()=" + DirectoryServerOptions::defaultValue().toString()},
        {ServerProperty::fromSmtpServerOptions(SmtpServerOptions::defaultValue()),
         "toSmtpServerOptions()=" + SmtpServerOptions::defaultValue().toString()},
        {ServerProperty::fromUserSelfRegistrationOptions(UserSelfRegistrationOptions::defaultValue()),
         "toUserSelfRegistrationOptions()="
             + UserSelfRegistrationOptions::defaultValue().toString()},
        {ServerProperty::fromServerId(hex("0a 1b")), "toServerId()=0a1b"},
        {ServerProperty::fromSelfSignedSslCertificateOptions(certificate),
         "toSelfSignedSslCertificateOptions()=" + certificate.toString()},
        {ServerProperty::fromWebClientOptions(WebClientOptions::defaultValue()),
         "toWebClientOptions()=" + WebClientOptions::defaultValue().toString()},
    };
    for (const Case& c : cases) {
        const QString text = c.property.toString();
        EXPECT_EQ(text, "QString ServerProperty[m_type=" + c.property.type().name() + ", " + c.item
                            + "]");
        // The expected text for the certificate comes from its own toString(), so a key printed
        // there would pass the comparison above. This search catches that case.
        EXPECT_FALSE(text.contains("SECRET-KEY"));
        EXPECT_FALSE(text.contains("aabb"));
    }
}
