/*
 * Checks how UserProperties is written to a blob, read back, compared and shown as text. The blob
 * is a flat list of pairs, each an Int16 key from 1 to 16 and a ByteArray that wraps the value.
 * One test builds the default blob by hand, others send fullRecord through a round trip and
 * through damaged copies made with ArgMap. Damage to the outer list gives back the defaults, while
 * damage to a single value costs that value only. The remaining tests cover equality, the e-mail
 * helpers and the text form.
 */
#include "ArgList.h"
#include "ArgMap.h"
#include "LogCapture.h"
#include "TestUtil.h"
#include "UserProperties.h"

#include <functional>
#include <gtest/gtest.h>

using test_support::hex;
using test_support::LogCapture;
using test_support::toHex;

namespace {

// Gives each stored field a value other than its default, so a field that is lost on writing or
// reading shows up as a difference. The null second postal address checks that empty list entries
// survive.
UserProperties fullRecord()
{
    UserProperties p;
    p.setTitle(QStringLiteral("Dr."));
    p.setFirstName(QStringLiteral("Ada"));
    p.setMiddleName(QStringLiteral("Augusta"));
    p.setLastName(QStringLiteral("Byron"));
    p.setNickname(QStringLiteral("ada ✓"));
    p.setDateOfBirth(QDate(1815, 12, 10));
    p.setJobTitle(QStringLiteral("Analyst"));
    p.setJobDepartment(QStringLiteral("Engines"));
    p.setJobDescription(QStringLiteral("Notes on the engine"));
    p.setPhoneNumbers({QStringLiteral("+1 555 0100"), QStringLiteral("+1 555 0199")});
    p.setEmailAddresses({QStringLiteral("ada@example.org")});
    p.setSocialProfileUrls({QStringLiteral("https://example.org/ada")});
    p.setPostalAddresses({QStringLiteral("12 St James's Square"), QString()});
    GlobalPermissions permissions;
    permissions.setCanCreatePublicRoom(PermissionState::Denied);
    permissions.setCanRenewWebApiAccessToken(PermissionState::Granted);
    p.setPersonalGlobalPermissions(permissions);
    p.setUserForcedToChangeItsPassword(true);
    p.setUserFromDirectoryServer(true);
    return p;
}

// One stored pair: the Int16 key, then a ByteArray holding the one-item list.
QByteArray pair(qint16 key, const QByteArray& item)
{
    // A pair takes 8 bytes plus the item: 3 for the tagged key and 5 for the tag and length of the
    // byte array. An empty string, 5 bytes long itself, therefore makes a 13-byte pair.
    ArgList args;
    args.appendInt16(key);
    args.appendByteArray(item);
    return args.data();
}

}  // namespace

// Fixes the stored layout byte by byte. The total is 9 string pairs, 1 date pair and 4 list pairs
// of 13 bytes each, 83 bytes for the permissions and 2 flags of 10 bytes: 182 + 83 + 20 = 272. A
// change of key order, tag or length breaks reading of data already stored in this form.
TEST(UserPropertiesTest, DefaultBlobIsTheFullTwoHundredSeventyTwoBytes)
{
    const QByteArray emptyString = hex("1A 00 00 00 00");
    const QByteArray emptyList = hex("1B 00 00 00 00");
    QByteArray inheritedPermissions;
    // Seven permissions of 8 + 2 = 10 bytes each give the 70 bytes asserted below.
    for (qint16 key = 1; key <= 7; ++key)
        inheritedPermissions += pair(key, hex("02 02"));
    ASSERT_EQ(inheritedPermissions.size(), 70);
    ArgList permissionsItem;
    // The permissions are wrapped twice, once here as a one-item list and once more by pair: 70 +
    // 5 + 8 = 83 bytes.
    permissionsItem.appendByteArray(inheritedPermissions);

    QByteArray expected;
    for (qint16 key = 1; key <= 5; ++key)
        expected += pair(key, emptyString);
    // A null date is written as the Int32 value -1, not left out.
    expected += pair(6, hex("06 FF FF FF FF"));
    for (qint16 key = 7; key <= 9; ++key)
        expected += pair(key, emptyString);
    for (qint16 key = 10; key <= 13; ++key)
        expected += pair(key, emptyList);
    expected += pair(14, permissionsItem.data());
    expected += pair(15, hex("01 00"));
    expected += pair(16, hex("01 00"));

    const QByteArray blob = UserProperties().toByteArray();
    EXPECT_EQ(toHex(blob), toHex(expected));
    EXPECT_EQ(blob.size(), 272);
    EXPECT_EQ(blob.left(13), hex("04 01 00 18 05 00 00 00 1A 00 00 00 00"));
    // Five pairs of 13 bytes come before key 6, so the date pair starts at byte 65.
    EXPECT_EQ(blob.mid(5 * 13, 13), hex("04 06 00 18 05 00 00 00 06 FF FF FF FF"));
}

TEST(UserPropertiesTest, RoundTrips)
{
    for (const UserProperties& p : {UserProperties(), fullRecord()}) {
        SCOPED_TRACE(p.toString().toStdString());
        LogCapture log;
        const UserProperties back = UserProperties::fromByteArray(p.toByteArray());
        EXPECT_EQ(back, p);
        // QDate takes -1 as a real Julian day, so the reader has to turn the stored -1 back into a
        // null date. The null state is checked on its own for that reason.
        EXPECT_EQ(back.dateOfBirth().isNull(), p.dateOfBirth().isNull());
        EXPECT_EQ(back.toByteArray(), p.toByteArray());
        // Nothing may be logged at any level, since both records are in good order.
        EXPECT_EQ(log.count(), 0);
    }
}

TEST(UserPropertiesTest, BrokenAndPartialBlobs)
{
    const QByteArray full = fullRecord().toByteArray();
    UserProperties withoutFirstName = fullRecord();
    withoutFirstName.setFirstName(QString());
    // With no date key in the blob, the date reads as Julian day 0, which is a valid QDate and not
    // the null date of a default record.
    UserProperties defaultsWithDayZero;
    defaultsWithDayZero.setDateOfBirth(QDate::fromJulianDay(0));

    ArgList oddCount;
    oddCount.appendInt16(1);
    ArgMap withUnknownKeys;
    ASSERT_TRUE(ArgMap::fromByteArray(full, &withUnknownKeys));
    // Keys beyond 16 must not disturb the known ones, so a blob with additional keys stays
    // readable.
    withUnknownKeys.insertString(17, QStringLiteral("avatar?"));
    withUnknownKeys.insertInt32(99, 5);
    ArgMap mistypedFirstName;
    ASSERT_TRUE(ArgMap::fromByteArray(full, &mistypedFirstName));
    // Replaces the first name by an Int32 under the same key. Only the first name is lost, and the
    // other fields keep their values.
    mistypedFirstName.insertInt32(2, 42);
    ArgMap brokenPermissions;
    ASSERT_TRUE(ArgMap::fromByteArray(full, &brokenPermissions));
    // One unreadable byte in place of the permissions: they fall back to the inherited defaults,
    // and this is the one case here that logs a critical line.
    brokenPermissions.insertByteArray(14, hex("FF"));
    UserProperties inheritedRights = fullRecord();
    inheritedRights.setPersonalGlobalPermissions(GlobalPermissions());

    struct Case
    {
        const char* name;
        QByteArray blob;
        UserProperties expected;
        int criticalLines;
    };
    // Cutting off a single byte loses the whole record, not just its last pair. An empty blob is
    // different from a broken one: it reads as a list without keys, hence day 0 instead of a null
    // date.
    const Case cases[] = {
        {"empty blob: no keys, Julian day 0", QByteArray(), defaultsWithDayZero, 0},
        {"not an ArgList", hex("FF 00 13"), UserProperties(), 0},
        {"odd item count", oddCount.data(), UserProperties(), 0},
        {"cut short", full.left(full.size() - 1), UserProperties(), 0},
        {"keys 17 and 99 ignored", withUnknownKeys.toByteArray(), fullRecord(), 0},
        {"mistyped key 2", mistypedFirstName.toByteArray(), withoutFirstName, 0},
        {"unreadable permissions", brokenPermissions.toByteArray(), inheritedRights, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        const UserProperties read = UserProperties::fromByteArray(c.blob);
        EXPECT_EQ(read, c.expected);
        EXPECT_EQ(read.dateOfBirth().isNull(), c.expected.dateOfBirth().isNull());
        EXPECT_EQ(log.messages(QtCriticalMsg).size(), c.criticalLines);
    }
    EXPECT_TRUE(UserProperties::fromByteArray(QByteArray()).dateOfBirth().isValid());
    // A consequence for callers: a user stored with an empty blob does not compare equal to a new
    // record.
    EXPECT_NE(UserProperties::fromByteArray(QByteArray()), UserProperties());
}

TEST(UserPropertiesTest, EqualityLooksAtEveryFieldAndListOrder)
{
    const UserProperties base = fullRecord();
    // Each change touches one field of a fresh copy. Swapping the phone numbers keeps the same
    // entries in another order, and dropping the second postal address removes only a null string,
    // so both order and length count.
    const std::function<void(UserProperties*)> changes[] = {
        [](UserProperties* p) { p->setTitle(QStringLiteral("Ms.")); },
        [](UserProperties* p) { p->setMiddleName(QString()); },
        [](UserProperties* p) { p->setDateOfBirth(QDate()); },
        [](UserProperties* p) { p->setJobDescription(QStringLiteral("x")); },
        [](UserProperties* p) { p->setPhoneNumbers({p->phoneNumbers().at(1), p->phoneNumbers().at(0)}); },
        [](UserProperties* p) { p->setPostalAddresses({p->postalAddresses().at(0)}); },
        [](UserProperties* p) { p->setPersonalGlobalPermissions(GlobalPermissions()); },
        [](UserProperties* p) { p->setUserForcedToChangeItsPassword(false); },
        [](UserProperties* p) { p->setUserFromDirectoryServer(false); },
    };
    for (const auto& change : changes) {
        UserProperties changed = base;
        change(&changed);
        EXPECT_NE(changed, base);
    }
    // A null string and an empty one count as equal, so this title makes no difference.
    UserProperties nullAndEmpty;
    nullAndEmpty.setTitle(QLatin1String(""));
    EXPECT_EQ(nullAndEmpty, UserProperties());
}

TEST(UserPropertiesTest, EmailAddressHelpers)
{
    UserProperties p;
    EXPECT_TRUE(p.emailAddress().isNull());
    p.setEmailAddresses({QStringLiteral("a@x.org"), QStringLiteral("b@x.org"), QStringLiteral("c@x.org")});
    EXPECT_EQ(p.emailAddress(), QStringLiteral("a@x.org"));
    // The setter replaces the whole list of three by one entry.
    p.setEmailAddress(QStringLiteral("d@x.org"));
    EXPECT_EQ(p.emailAddresses(), QList<QString>{QStringLiteral("d@x.org")});
    // Setting a null address still leaves a list with one empty entry, not an empty list. UserList
    // relies on the same shape when it clears personal details.
    p.setEmailAddress(QString());
    EXPECT_EQ(p.emailAddresses().size(), 1);
    EXPECT_TRUE(p.emailAddress().isEmpty());
}

TEST(UserPropertiesTest, TextForm)
{
    UserProperties p;
    p.setFirstName(QStringLiteral("Ada"));
    p.setDateOfBirth(QDate(1995, 5, 20));
    p.setPhoneNumbers({QStringLiteral("1"), QStringLiteral("2")});
    p.setUserFromDirectoryServer(true);
    // The permissions part is taken from GlobalPermissions itself, so its format can change
    // without breaking this test.
    EXPECT_EQ(p.toString(),
              QStringLiteral("QString UserProperties[m_title=, m_firstName=Ada, m_middleName=, m_lastName=, "
                             "m_nickname=, m_dateOfBirth=Sat May 20 1995, m_jobTitle=, m_jobDepartment=, "
                             "m_jobDescription=, m_phoneNumbers={1, 2}, m_emailAddresses={}, "
                             "m_socialProfileUrls={}, m_postalAddresses={}, m_personalGlobalPermissions=")
                  + GlobalPermissions().toString()
                  + QStringLiteral(", m_isUserForcedToChangeItsPassword=false, m_isUserFromDirectoryServer=true]"));
    EXPECT_TRUE(UserProperties().toString().contains(QStringLiteral("m_dateOfBirth=, ")));
}
