/*
 * Checks the push notification options: a flag and a sorted set of presence statuses, stored as a
 * two-item ArgList. The args helper builds blobs with items missing, swapped or added, and the
 * read table runs them through fromByteArray. An unreadable blob gives the complete defaults and
 * one critical log line, never a mix of read and default values. Readable statuses are kept even
 * when unknown, but come out sorted and without duplicates.
 */
#include "ArgList.h"
#include "LogCapture.h"
#include "TestUtil.h"
#include "UserPushNotificationOptions.h"

#include <gtest/gtest.h>

using test_support::hex;
using test_support::LogCapture;

namespace {

// A null statuses pointer leaves the list out of the blob, while a pointer to an empty list writes
// a list with no entries. The two read differently: the first is an error, the second means no
// status gets push messages.
QByteArray args(bool withBool, bool value, const QList<qint8>* statuses, bool listFirst = false,
                bool extraItem = false)
{
    ArgList list;
    if (listFirst && statuses)
        list.appendInt8List(*statuses);
    if (withBool)
        list.appendBool(value);
    if (!listFirst && statuses)
        list.appendInt8List(*statuses);
    if (extraItem)
        list.appendString(QStringLiteral("later"));
    return list.data();
}

}  // namespace

TEST(UserPushNotificationOptionsTest, DefaultsAndTheirBlob)
{
    const UserPushNotificationOptions defaults;
    EXPECT_TRUE(defaults.isPushNotificationsEnabled());
    EXPECT_EQ(defaults.presenceStatusesWithPushEnabled().toList(), (QList<qint8>{2, 3, 5, 6, 7}));
    // The flag takes two bytes, then come the list tag, a four-byte count of 5, low byte first,
    // and one byte for each status.
    EXPECT_EQ(defaults.toByteArray(), hex("01 01 0C 05 00 00 00 02 03 05 06 07"));
    EXPECT_EQ(defaults.toString(), QStringLiteral("QString UserPushNotificationOptions[m_isPushNotificationsEnabled=true, "
                                                  "m_presenceStatusesWithPushEnabled={2,3,5,6,7}]"));
    EXPECT_EQ(UserPushNotificationOptions(false, FlatSet<qint8>()).toString(),
              QStringLiteral("QString UserPushNotificationOptions[m_isPushNotificationsEnabled=false, "
                             "m_presenceStatusesWithPushEnabled={}]"));
}

TEST(UserPushNotificationOptionsTest, ReadTable)
{
    const QList<qint8> none;
    const QList<qint8> unsorted = {7, 3, 3, 2};
    const QList<qint8> odd = {4, -1, 2};
    struct Case
    {
        const char* name;
        QByteArray blob;
        bool enabled;
        QList<qint8> statuses;
        QString logLine;  // empty: nothing logged
    };
    const QList<qint8> defaults = {2, 3, 5, 6, 7};
    // The damaged rows built by args store false but expect true, which proves that a flag already
    // read is given up when the list cannot be read. An empty blob also gives the defaults, but
    // silently.
    const Case cases[] = {
        {"defaults", hex("01 01 0C 05 00 00 00 02 03 05 06 07"), true, defaults, QString()},
        {"empty blob", QByteArray(), true, defaults, QString()},
        {"disabled, no statuses", args(true, false, &none), false, {}, QString()},
        {"enabled, no statuses", args(true, true, &none), true, {}, QString()},
        {"unsorted with duplicates", args(true, true, &unsorted), true, {2, 3, 7}, QString()},
        {"unknown statuses kept", args(true, true, &odd), true, {-1, 2, 4}, QString()},
        {"third item ignored", args(true, false, &odd, false, true), false, {-1, 2, 4}, QString()},
        {"only the bool", args(true, false, nullptr), true, defaults,
         QStringLiteral("\"Cannot read QList<qint8> by index 1\"")},
        {"wrong order", args(true, false, &odd, true), true, defaults,
         QStringLiteral("\"Cannot read bool by index 0\"")},
        {"no ArgList", hex("FF FF"), true, defaults, QStringLiteral("\"Cannot create ArgList from QByteArray\"")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        const UserPushNotificationOptions read = UserPushNotificationOptions::fromByteArray(c.blob);
        EXPECT_EQ(read.isPushNotificationsEnabled(), c.enabled);
        EXPECT_EQ(read.presenceStatusesWithPushEnabled().toList(), c.statuses);
        EXPECT_EQ(log.messages(QtCriticalMsg), c.logLine.isEmpty() ? QStringList() : QStringList{c.logLine});
        // The total count catches messages at other levels, which the critical list above would
        // miss.
        EXPECT_EQ(log.count(), c.logLine.isEmpty() ? 0 : 1);
    }
    // Writing back stores the tidied set: 7, 3, 3, 2 becomes three entries, 2, 3, 7.
    EXPECT_EQ(UserPushNotificationOptions::fromByteArray(args(true, true, &unsorted)).toByteArray(),
              hex("01 01 0C 03 00 00 00 02 03 07"));
}
