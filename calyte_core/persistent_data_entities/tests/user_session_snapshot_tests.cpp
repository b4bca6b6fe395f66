/*
 * Checks how the properties of a user session snapshot are written and read back, down to the
 * exact critical log lines. One helper builds a fully populated value, another compares two values
 * getter by getter. The read table turns the full value into a key map, alters copies of it and
 * feeds the bytes to the reader, so the expectations show what damaged or missing keys cost. A
 * LogCapture has to be alive before the call under test, since the messages are taken from it
 * afterwards.
 */
#include "ArgList.h"
#include "ArgMap.h"
#include "ClientType.h"
#include "LogCapture.h"
#include "TestUtil.h"
#include "UserSessionSnapshot.h"

#include <functional>
#include <gtest/gtest.h>

using test_support::hex;
using test_support::LogCapture;

namespace {

// Uses EXPECT rather than ASSERT, so one run reports every compared field that differs. A new
// property needs a line here, or the round-trip and read-table tests would not notice its loss.
void expectProperties(const UserSessionSnapshotProperties& actual, const UserSessionSnapshotProperties& expected)
{
    EXPECT_EQ(actual.clientType(), expected.clientType());
    EXPECT_EQ(actual.clientDeviceToken(), expected.clientDeviceToken());
    EXPECT_EQ(actual.voIpDeviceToken(), expected.voIpDeviceToken());
    EXPECT_EQ(actual.pushNotificationEncryptionKey(), expected.pushNotificationEncryptionKey());
    EXPECT_EQ(actual.isClientSignedByProductionCertificate(), expected.isClientSignedByProductionCertificate());
    EXPECT_EQ(actual.userPushNotificationOptions(), expected.userPushNotificationOptions());
}

// The list 7, 2, 7 is unsorted and holds a duplicate; the round-trip test relies on this to see it
// come back as 2, 7.
UserSessionSnapshotProperties fullProperties()
{
    return UserSessionSnapshotProperties(ClientType::iOS, QStringLiteral("device-token"), QStringLiteral("voip-token"),
                                         hex("00 01 02 FF"), true,
                                         UserPushNotificationOptions(false, FlatSet<qint8>{7, 2, 7}));
}

}  // namespace

// Ties names and mobile flags to the order of ClientType::all(): positions 4 and 5, Android and
// iOS, are the mobile ones. A type inserted in the middle shifts both expected lists.
TEST(ClientTypeTest, ValuesNamesAndUnknownNumbers)
{
    QStringList names;
    QList<bool> mobile;
    for (const ClientType& type : ClientType::all()) {
        names.append(type.name());
        mobile.append(type.isMobile());
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("Unknown"), QStringLiteral("Windows"), QStringLiteral("MacOS"),
                                  QStringLiteral("LinuxDesktop"), QStringLiteral("Android"), QStringLiteral("iOS"),
                                  QStringLiteral("Web")}));
    EXPECT_EQ(mobile, (QList<bool>{false, false, false, false, true, true, false}));

    // 0 and 6 are the ends of the known range. The low eight bits of 256 are zero, so code that
    // narrowed to one byte before checking would return Unknown without the message expected here.
    for (int number : {0, 5, 6, 7, -1, 256}) {
        SCOPED_TRACE(number);
        LogCapture log;
        const bool known = number >= 0 && number <= 6;
        EXPECT_EQ(ClientType::fromInt(number).value(), known ? number : 0);
        EXPECT_EQ(log.messages(QtCriticalMsg),
                  known ? QStringList() : QStringList{QStringLiteral("Unexpected intValue: %1").arg(number)});
    }
}

// Being null depends on the constructor, not the content: a snapshot made from an empty id, zeros
// and default properties is still non-null.
TEST(UserSessionSnapshotTest, NullOnlyWhenDefaultConstructed)
{
    EXPECT_TRUE(UserSessionSnapshot().isNull());
    const UserSessionSnapshot snapshot(QByteArray(), 0, UserSessionSnapshotProperties(), 0);
    EXPECT_FALSE(snapshot.isNull());
    const UserSessionSnapshot full(hex("AA BB"), 9, fullProperties(), 1234);
    EXPECT_EQ(full.userSessionId(), hex("AA BB"));
    EXPECT_EQ(full.userId(), 9);
    EXPECT_EQ(full.lastAccessedByClientUtcMillis(), 1234);
    expectProperties(full.properties(), fullProperties());
}

TEST(UserSessionSnapshotTest, PropertiesRoundTripWithAllSixKeys)
{
    // The second value has empty strings and an empty key, yet must also give 12 list entries, six
    // keys with one value each. Empty fields are therefore written, not left out.
    for (const UserSessionSnapshotProperties& p :
         {fullProperties(), UserSessionSnapshotProperties(ClientType::Web, QString(), QString(), QByteArray(), false,
                                                          UserPushNotificationOptions())}) {
        LogCapture log;
        const QByteArray blob = p.toByteArray();
        ArgList args;
        ASSERT_TRUE(ArgList::fromByteArray(blob, &args));
        EXPECT_EQ(args.size(), 12);
        expectProperties(UserSessionSnapshotProperties::fromByteArray(blob), p);
        EXPECT_EQ(log.count(), 0);
    }
    EXPECT_EQ(UserSessionSnapshotProperties::fromByteArray(fullProperties().toByteArray())
                  .userPushNotificationOptions()
                  .presenceStatusesWithPushEnabled()
                  .toList(),
              (QList<qint8>{2, 7}));
}

TEST(UserSessionSnapshotTest, PropertiesReadTable)
{
    ArgMap full;
    ASSERT_TRUE(ArgMap::fromByteArray(fullProperties().toByteArray(), &full));
    // Copies the full map before each change, so no case affects the next. After insertInt8(1, 9),
    // for example, keys 2 to 6 are still as fullProperties() wrote them.
    auto changed = [&full](const std::function<void(ArgMap*)>& change) {
        ArgMap map = full;
        change(&map);
        return map.toByteArray();
    };
    const UserSessionSnapshotProperties defaults;
    const UserSessionSnapshotProperties asFullButUnknown(ClientType::Unknown, QStringLiteral("device-token"),
                                                        QStringLiteral("voip-token"), hex("00 01 02 FF"), true,
                                                        fullProperties().userPushNotificationOptions());
    const UserSessionSnapshotProperties asFullButDevelopment(ClientType::iOS, QStringLiteral("device-token"),
                                                            QStringLiteral("voip-token"), hex("00 01 02 FF"), false,
                                                            fullProperties().userPushNotificationOptions());
    const UserSessionSnapshotProperties asFullButDefaultPush(ClientType::iOS, QStringLiteral("device-token"),
                                                            QStringLiteral("voip-token"), hex("00 01 02 FF"), true,
                                                            UserPushNotificationOptions());
    const UserSessionSnapshotProperties asFullButNoTokens(ClientType::iOS, QString(), QString(), QByteArray(), true,
                                                         fullProperties().userPushNotificationOptions());

    struct Case
    {
        const char* name;
        QByteArray blob;
        UserSessionSnapshotProperties expected;
        QStringList criticalLines;
    };
    // An empty blob reads as a missing client type, reported as -1, while bytes that are no map
    // give the same defaults without a critical line. In the altered maps a bad key costs just its
    // own field.
    const Case cases[] = {
        {"empty blob", QByteArray(), defaults, {QStringLiteral("Unexpected intValue: -1")}},
        {"not a map", hex("13 37 00"), defaults, {}},
        {"client type 9", changed([](ArgMap* m) { m->insertInt8(1, 9); }), asFullButUnknown,
         {QStringLiteral("Unexpected intValue: 9")}},
        {"client type as String", changed([](ArgMap* m) { m->insertString(1, QStringLiteral("5")); }),
         asFullButUnknown, {QStringLiteral("Unexpected intValue: -1")}},
        {"key 5 absent", changed([](ArgMap* m) {
             *m = ArgMap();
             // The map is rebuilt from nothing with keys 1 to 4 and 6. The missing key 5 must read
             // as false, without a message.
             m->insertInt8(1, 5);
             m->insertString(2, QStringLiteral("device-token"));
             m->insertString(3, QStringLiteral("voip-token"));
             m->insertByteArray(4, hex("00 01 02 FF"));
             m->insertByteArray(6, fullProperties().userPushNotificationOptions().toByteArray());
         }),
         asFullButDevelopment, {}},
        {"mistyped tokens and key", changed([](ArgMap* m) {
             // Wrong types at keys 2 to 4 give empty values silently, unlike key 1, where a String
             // is reported as -1.
             m->insertInt32(2, 1);
             m->insertBool(3, true);
             m->insertString(4, QStringLiteral("key"));
         }),
         asFullButNoTokens, {}},
        {"malformed push options", changed([](ArgMap* m) { m->insertByteArray(6, hex("01 01")); }),
         asFullButDefaultPush, {QStringLiteral("\"Cannot read QList<qint8> by index 1\"")}},
        // Lines follow the order in which the keys are read.
        {"client type 9 and malformed push options", changed([](ArgMap* m) {
             m->insertInt8(1, 9);
             m->insertByteArray(6, hex("01 01"));
         }),
         UserSessionSnapshotProperties(ClientType::Unknown, QStringLiteral("device-token"), QStringLiteral("voip-token"),
                                       hex("00 01 02 FF"), true, UserPushNotificationOptions()),
         {QStringLiteral("Unexpected intValue: 9"), QStringLiteral("\"Cannot read QList<qint8> by index 1\"")}},
        {"unknown key 7 ignored", changed([](ArgMap* m) { m->insertInt32(7, 1); }), fullProperties(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        expectProperties(UserSessionSnapshotProperties::fromByteArray(c.blob), c.expected);
        // Compares the whole list, so an extra, missing or reordered critical line fails the case
        // too.
        EXPECT_EQ(log.messages(QtCriticalMsg), c.criticalLines);
    }
}
