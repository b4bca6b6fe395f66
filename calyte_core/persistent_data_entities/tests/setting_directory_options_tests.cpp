/*
 * Covers the settings for a directory server and the mapping from user property keys to directory
 * field names that is nested in them. Both are written as typed item lists, with the mapping
 * stored as a byte array in the last item of the options. The two levels fail differently: an
 * unreadable mapping becomes a blank one, while unreadable options become null as a whole. Each
 * failed read is expected to log one critical message, so the tests clear or recreate the
 * LogCapture between cases.
 */
#include "ArgList.h"
#include "DirectoryServerOptions.h"
#include "LogCapture.h"
#include "TestUtil.h"

#include <gtest/gtest.h>

using test_support::hex;
using test_support::LogCapture;

namespace {

// Lays the pairs out flat as key, name, key, name, in the order given. Keys are raw numbers, so a
// test can write duplicates and numbers that are no UserPropertyKey.
QByteArray mappingBytes(const QList<QPair<qint16, QString>>& pairs)
{
    ArgList args;
    for (const auto& pair : pairs) {
        args.appendInt16(pair.first);
        args.appendString(pair.second);
    }
    return args.data();
}

// The enabled flag, port, SSL flag and interval differ from the defaults, so a field that fell
// back to its default on reading would be noticed.
DirectoryServerOptions sampleOptions()
{
    return DirectoryServerOptions(true, HostPort("ldap.example.org", 389), false,
                                  "cn=admin,dc=example,dc=org", "Adm1nS3cret!",
                                  "ou=people,dc=example,dc=org", "uid", true, 900000,
                                  DirectoryFieldMapping::defaultValue());
}

}  // namespace

// Here the numbers run from 0 to 17 without a gap, so position in all(), number and name index
// coincide: 4 is LastName in all three. A key inserted in the middle would shift the numbers that
// stored mappings contain.
TEST(SettingDirectoryOptionsTest, UserPropertyKeys)
{
    LogCapture log;
    const QList<UserPropertyKey>& all = UserPropertyKey::all();
    // Stops the test on failure, since the loop below reads positions up to 17.
    ASSERT_EQ(all.size(), 18);
    EXPECT_EQ(all.first(), UserPropertyKey::Undefined);
    EXPECT_EQ(all.last(), UserPropertyKey::UserAvatar);
    const char* const names[] = {"Undefined",
                                 "Title",
                                 "FirstName",
                                 "MiddleName",
                                 "LastName",
                                 "Nickname",
                                 "DateOfBirth",
                                 "JobTitle",
                                 "JobDepartment",
                                 "JobDescription",
                                 "PhoneNumbers",
                                 "EmailAddresses",
                                 "SocialProfileUrls",
                                 "PostalAddresses",
                                 "PersonalGlobalPermissions",
                                 "IsUserForcedToChangeItsPassword",
                                 "IsUserFromDirectoryServer",
                                 "UserAvatar"};
    for (int i = 0; i < 18; ++i) {
        EXPECT_EQ(all.at(i).value(), i);
        EXPECT_EQ(UserPropertyKey::fromInt(i), all.at(i));
        EXPECT_EQ(all.at(i).name(), names[i]);
    }
    EXPECT_EQ(log.count(), 0);

    // The first number past the end. It gives Undefined and a message, as -1 does.
    EXPECT_EQ(UserPropertyKey::fromInt(18), UserPropertyKey::Undefined);
    EXPECT_EQ(UserPropertyKey::fromInt(-1), UserPropertyKey::Undefined);
    // The constructor does not check its value, so 99 stays and name() returns it as text after
    // logging.
    EXPECT_EQ(UserPropertyKey(UserPropertyKey::Value(99)).name(), "99");
    // The capture was not cleared in between, so the three messages stand in the order of the
    // calls.
    EXPECT_EQ(log.messages(QtCriticalMsg),
              QStringList({"Unexpected intValue: 18", "Unexpected intValue: -1",
                           "Unexpected m_value: \"99\""}));
}

TEST(SettingDirectoryOptionsTest, DefaultMapping)
{
    const DirectoryFieldMapping& mapping = DirectoryFieldMapping::defaultValue();
    // Rows follow userPropertyKeys(), which is not numeric order: FirstName (2) comes first and
    // Title (1) fourth.
    const QList<QPair<UserPropertyKey::Value, QString>> expected = {
        {UserPropertyKey::FirstName, "givenName"},
        {UserPropertyKey::MiddleName, "initials"},
        {UserPropertyKey::LastName, "sn"},
        {UserPropertyKey::Title, ""},
        {UserPropertyKey::UserAvatar, "thumbnailPhoto"},
        {UserPropertyKey::Nickname, "displayName"},
        {UserPropertyKey::DateOfBirth, ""},
        {UserPropertyKey::JobTitle, "title"},
        {UserPropertyKey::JobDepartment, "department"},
        {UserPropertyKey::JobDescription, ""},
        {UserPropertyKey::PhoneNumbers, "telephoneNumber"},
        {UserPropertyKey::EmailAddresses, "mail"},
        {UserPropertyKey::SocialProfileUrls, ""},
        {UserPropertyKey::PostalAddresses, "streetAddress"},
    };
    ASSERT_EQ(DirectoryFieldMapping::userPropertyKeys().size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(DirectoryFieldMapping::userPropertyKeys().at(i), expected.at(i).first);
        EXPECT_EQ(mapping.value(expected.at(i).first), expected.at(i).second);
        // A default-constructed mapping is blank and does not carry the default names; those come
        // from defaultValue().
        EXPECT_EQ(DirectoryFieldMapping().value(expected.at(i).first), QString());
    }
    // Keys with an empty name count as entries, so the size is 14 for the default and for the
    // blank mapping alike. It says nothing about how many fields are mapped.
    EXPECT_EQ(mapping.map().size(), 14);
    EXPECT_EQ(DirectoryFieldMapping().map().size(), 14);
    // A key that the mapping does not hold gives an empty string, the same answer as a key mapped
    // to nothing.
    EXPECT_EQ(mapping.value(UserPropertyKey::PersonalGlobalPermissions), QString());

    // Written in key order, empty names included.
    QList<QPair<qint16, QString>> pairs;
    for (const auto& key : mapping.map().keys())
        pairs.append({key.value(), mapping.value(key)});
    // The map is ordered by number, so Title (1) leads and UserAvatar (17) ends, unlike the order
    // of userPropertyKeys() above.
    EXPECT_EQ(pairs.first().first, UserPropertyKey::Title);
    EXPECT_EQ(pairs.last().first, UserPropertyKey::UserAvatar);
    EXPECT_EQ(mapping.toByteArray(), mappingBytes(pairs));
    EXPECT_EQ(DirectoryFieldMapping::fromByteArray(mapping.toByteArray()), mapping);

    // The text uses the same numeric order, and an unmapped field shows nothing after its equals
    // sign.
    EXPECT_EQ(mapping.toString(),
              "QString DirectoryFieldMapping[Title=, FirstName=givenName, MiddleName=initials, "
              "LastName=sn, Nickname=displayName, DateOfBirth=, JobTitle=title, "
              "JobDepartment=department, JobDescription=, PhoneNumbers=telephoneNumber, "
              "EmailAddresses=mail, SocialProfileUrls=, PostalAddresses=streetAddress, "
              "UserAvatar=thumbnailPhoto]");
}

// Reading starts from a blank mapping and lays the stored pairs over it, so the fourteen keys are
// present however few pairs were stored.
TEST(SettingDirectoryOptionsTest, ReadingMappings)
{
    {
        LogCapture log;
        // Key 4 is LastName. The default mapping has "sn" there, so this name can come from
        // nowhere but the stored pair.
        const DirectoryFieldMapping mapping =
            DirectoryFieldMapping::fromByteArray(mappingBytes({{4, "initials"}}));
        EXPECT_EQ(mapping.value(UserPropertyKey::LastName), "initials");
        EXPECT_EQ(mapping.map().size(), 14);
        EXPECT_EQ(mapping.value(UserPropertyKey::FirstName), QString());
        // No bytes at all count as a list without pairs and are not reported as an error.
        EXPECT_EQ(DirectoryFieldMapping::fromByteArray(QByteArray()), DirectoryFieldMapping());
        EXPECT_EQ(log.count(), 0);
    }
    {
        // A later pair replaces an earlier one; a key outside the fourteen is kept and written.
        LogCapture log;
        const DirectoryFieldMapping mapping = DirectoryFieldMapping::fromByteArray(
            mappingBytes({{2, "cn"}, {2, "givenName"}, {14, "x"}, {40, "y"}}));
        EXPECT_EQ(mapping.value(UserPropertyKey::FirstName), "givenName");
        EXPECT_EQ(mapping.value(UserPropertyKey::PersonalGlobalPermissions), "x");
        // Number 40 is no key, so fromInt turns it into Undefined and the name is filed there. The
        // original number is lost, and a second unknown number would replace this entry.
        EXPECT_EQ(mapping.value(UserPropertyKey::Undefined), "y");
        // The fourteen standard keys plus PersonalGlobalPermissions (14) and Undefined; the
        // repeated 2 adds nothing.
        EXPECT_EQ(mapping.map().size(), 16);
        EXPECT_EQ(log.messages(QtCriticalMsg), QStringList{"Unexpected intValue: 40"});
        EXPECT_EQ(DirectoryFieldMapping::fromByteArray(mapping.toByteArray()), mapping);
    }
    struct Broken
    {
        const char* name;
        QByteArray bytes;
        // The message text includes its own quotation marks, so they are escaped here.
        QString error;
    };
    ArgList keyOnly;
    keyOnly.appendInt16(4);
    // Items carry their type, so a key stored as a 32-bit number is refused even though 4 would
    // fit into 16 bits.
    ArgList wrongKeyType;
    wrongKeyType.appendInt32(4);
    wrongKeyType.appendString("sn");
    const Broken broken[] = {
        {"key without name", keyOnly.data(), "\"Cannot read QString by index 1\""},
        {"key of another type", wrongKeyType.data(), "\"Cannot read qint16 by index 0\""},
        {"not a list", hex("04 01"), "\"Cannot create ArgList from QByteArray\""},
    };
    for (const Broken& c : broken) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        // The fallback is the blank mapping, not the default one, so after a failed read no
        // directory field is mapped.
        EXPECT_EQ(DirectoryFieldMapping::fromByteArray(c.bytes), DirectoryFieldMapping());
        EXPECT_EQ(log.messages(QtCriticalMsg), QStringList{c.error});
    }
}

TEST(SettingDirectoryOptionsTest, DefaultAndNullOptions)
{
    LogCapture log;
    const DirectoryServerOptions null;
    EXPECT_TRUE(null.isNull());
    EXPECT_TRUE(null.hostPort().isNull());
    EXPECT_EQ(null.fieldMapping(), DirectoryFieldMapping());
    // Null options are stored as no bytes, and the next line reads no bytes back as null. Neither
    // direction logs.
    EXPECT_EQ(null.toByteArray(), QByteArray());
    EXPECT_TRUE(DirectoryServerOptions::fromByteArray(QByteArray()).isNull());
    EXPECT_EQ(null.toString(), "QString DirectoryServerOptions[Null]");

    const DirectoryServerOptions& defaults = DirectoryServerOptions::defaultValue();
    // Returns a reference to one shared object, which is why the loop below can safely keep its
    // address.
    EXPECT_EQ(&defaults, &DirectoryServerOptions::defaultValue());
    const DirectoryServerOptions read = DirectoryServerOptions::fromByteArray(defaults.toByteArray());
    // Runs the same checks on the defaults and on a copy that went through bytes, so a field lost
    // in writing or reading fails in the second pass.
    for (const DirectoryServerOptions* options : {&defaults, &read}) {
        EXPECT_FALSE(options->isNull());
        EXPECT_FALSE(options->isDirectoryServerEnabled());
        // An empty host with port 636 still counts as set; the null options above have a null
        // HostPort instead.
        EXPECT_FALSE(options->hostPort().isNull());
        EXPECT_EQ(options->hostPort().host(), QString());
        EXPECT_EQ(options->hostPort().port(), 636);
        EXPECT_TRUE(options->isSslEnabled());
        EXPECT_EQ(options->adminDn(), QString());
        EXPECT_EQ(options->adminPassword(), QString());
        EXPECT_EQ(options->baseDnForUserAuth(), QString());
        EXPECT_EQ(options->attrNameForUserAuth(), QString());
        EXPECT_TRUE(options->isUserSyncEnabled());
        // One hour: 60 * 60 * 1000 milliseconds.
        EXPECT_EQ(options->userSyncIntervalInMillis(), 3600000);
        EXPECT_EQ(options->fieldMapping(), DirectoryFieldMapping::defaultValue());
    }
    EXPECT_EQ(read.toByteArray(), defaults.toByteArray());
    EXPECT_EQ(log.count(), 0);
}

TEST(SettingDirectoryOptionsTest, StoredForm)
{
    const DirectoryServerOptions options = sampleOptions();
    // Item order and item types are the stored format. Swapping two items or changing a width,
    // such as Int64 for the interval, would make options already stored unreadable or wrong.
    ArgList expected;
    expected.appendBool(true);
    expected.appendString("ldap.example.org");
    expected.appendUInt16(389);
    expected.appendBool(false);
    expected.appendString("cn=admin,dc=example,dc=org");
    expected.appendString("Adm1nS3cret!");
    expected.appendString("ou=people,dc=example,dc=org");
    expected.appendString("uid");
    expected.appendBool(true);
    expected.appendInt64(900000);
    // Nested as one opaque item, so the outer list can be read even when the mapping inside it
    // cannot.
    expected.appendByteArray(DirectoryFieldMapping::defaultValue().toByteArray());
    EXPECT_EQ(options.toByteArray(), expected.data());

    ArgList longer = expected;
    // A twelfth item is skipped on reading and is gone once the options are written again.
    longer.appendString("ignored");
    const DirectoryServerOptions read = DirectoryServerOptions::fromByteArray(longer.data());
    EXPECT_EQ(read.toByteArray(), expected.data());
    EXPECT_EQ(read.hostPort(), HostPort("ldap.example.org", 389));
    EXPECT_EQ(read.adminPassword(), "Adm1nS3cret!");

    // A broken mapping inside readable options only loses the mapping.
    ArgList brokenMapping = expected;
    brokenMapping.removeLast();
    brokenMapping.appendByteArray(hex("04 01"));
    // Created after the reads above, so the count below covers the broken mapping alone.
    LogCapture log;
    const DirectoryServerOptions withBrokenMapping =
        DirectoryServerOptions::fromByteArray(brokenMapping.data());
    EXPECT_FALSE(withBrokenMapping.isNull());
    EXPECT_EQ(withBrokenMapping.fieldMapping(), DirectoryFieldMapping());
    // The single complaint comes from the mapping; the options themselves were read without one.
    EXPECT_EQ(log.count(), 1);

    // Ten items: the mapping is missing.
    log.clear();
    // Items 0 to 9 are readable, but the mapping at index 10 is required. A missing mapping
    // therefore loses the whole record, where a broken one costs just the mapping.
    ArgList ten = expected;
    ten.removeLast();
    EXPECT_TRUE(DirectoryServerOptions::fromByteArray(ten.data()).isNull());
    EXPECT_EQ(log.messages(QtCriticalMsg), QStringList{"\"Cannot read QByteArray by index 10\""});

    log.clear();
    EXPECT_TRUE(DirectoryServerOptions::fromByteArray(hex("01")).isNull());
    EXPECT_EQ(log.messages(QtCriticalMsg),
              QStringList{"\"Cannot create ArgList from QByteArray\""});
}

TEST(SettingDirectoryOptionsTest, TextLeavesThePasswordOut)
{
    const QString text = sampleOptions().toString();
    // The password is stored between the admin and base names, but the text goes straight from one
    // to the other.
    EXPECT_EQ(text,
              "QString DirectoryServerOptions[m_isDirectoryServerEnabled=true, "
              "m_hostPort=QString HostPort[m_host=ldap.example.org, m_port=389], "
              "m_isSslEnabled=false, m_adminDn=cn=admin,dc=example,dc=org, "
              "m_baseDnForUserAuth=ou=people,dc=example,dc=org, m_attrNameForUserAuth=uid, "
              "m_isUserSyncEnabled=true, m_userSyncIntervalInMillis=900000, m_fieldMapping="
              + DirectoryFieldMapping::defaultValue().toString() + "]");
    // Stays useful if the expected text above is edited to match a changed toString(): a password
    // that slipped in would still fail here.
    EXPECT_FALSE(text.contains("Adm1nS3cret!"));
}
