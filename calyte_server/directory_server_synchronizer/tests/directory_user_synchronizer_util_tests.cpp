/*
 * Checks how one directory entry becomes or updates one account, with no directory server: the
 * attributes are made by hand and passed to DirectoryServerUserSynchronizerUtil. The field mapping
 * comes from the options that SetUp() stores in the engine, so they have to be there before the
 * first sync. Results are read back from the user and picture engines, while the event recorder
 * and the database change count show whether anything was written. Most tests use the synchronous
 * sync(); the one for typed passwords waits for a callback.
 */
#include "DirectoryServerUserSynchronizerUtil.h"
#include "DirectoryTestSupport.h"
#include "Engine.h"
#include "EngineTestSupport.h"
#include "LogCapture.h"
#include "ServerPropertyEngine.h"
#include "TestUtil.h"
#include "User.h"
#include "UserEngine.h"
#include "UserPictureEngine.h"

#include <gtest/gtest.h>

using directory_test::textAttribute;
using test_support::LogCapture;
using test_support::waitFor;

namespace {

class DirectoryUserSync : public engine_test::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // Port 0 and an empty password do no harm, since nothing connects; only the attribute
        // names matter here.
        engine()->serverPropertyEngine()->setDirectoryServerOptions(directory_test::directoryOptions({}));
        // Drops the event of storing the options, so that tests count from zero.
        recorder()->clear();
    }

    // False means that the account was not synchronized. The default "h" is no real hash, only a
    // value that can be recognized; a test that verifies passwords has to pass a real one.
    bool sync(const QString& userName, const QList<LdapAttribute>& attributes, const QString& hash = QStringLiteral("h"))
    {
        return DirectoryServerUserSynchronizerUtil(engine(), userName, hash, attributes).sync();
    }

    User user(const QString& userName) const { return engine()->userEngine()->findUserByUserName(userName); }

    static QList<LdapAttribute> aliceAttributes()
    {
        // Two mails and two telephone numbers, because the first are cut to one and the second are
        // all kept. The picture holds a zero byte, so its length of 4 is given; otherwise it would
        // end after two bytes.
        return {textAttribute(QStringLiteral("uid"), {QStringLiteral("alice")}),
                textAttribute(QStringLiteral("givenName"), {QStringLiteral("Alice")}),
                textAttribute(QStringLiteral("sn"), {QStringLiteral("Archer")}),
                textAttribute(QStringLiteral("mail"), {QStringLiteral("a@calyte.test"), QStringLiteral("b@calyte.test")}),
                textAttribute(QStringLiteral("telephoneNumber"), {QStringLiteral("1"), QStringLiteral("2")}),
                LdapAttribute(QStringLiteral("jpegPhoto"), LdapAttributeValueList::createFrom({QByteArray("\xFF\xD8\x00\x01", 4)}))};
    }
};

TEST_F(DirectoryUserSync, CreatesAnActiveMarkedAccountWithTheMappedFields)
{
    LogCapture log;
    ASSERT_TRUE(sync(QStringLiteral("alice"), aliceAttributes()));
    const User alice = user(QStringLiteral("alice"));
    ASSERT_FALSE(alice.isNull());
    EXPECT_EQ(log.messages(QtInfoMsg), QStringList{QStringLiteral("Creating User from Directory Server, userName: alice")});
    EXPECT_EQ(alice.status(), UserStatus::Active);
    EXPECT_FALSE(alice.isAdmin());
    // The hash is stored as given, not hashed again.
    EXPECT_EQ(alice.passwordHash(), QStringLiteral("h"));
    // A new account carries one and the same time in both fields.
    EXPECT_EQ(alice.createdUtcMillis(), alice.lastModifiedUtcMillis());
    const UserProperties& p = alice.properties();
    EXPECT_TRUE(p.isUserFromDirectoryServer());
    EXPECT_EQ(p.firstName(), QStringLiteral("Alice"));
    EXPECT_EQ(p.lastName(), QStringLiteral("Archer"));
    EXPECT_EQ(p.emailAddresses(), QStringList{QStringLiteral("a@calyte.test")});
    EXPECT_EQ(p.phoneNumbers(), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    // The entry has no value for this field, and the account gets none made up from the others.
    EXPECT_TRUE(p.nickname().isEmpty());
    EXPECT_EQ(engine()->userPictureEngine()->findUserPictureByUserId(alice.userId()).imageData(),
              QByteArray("\xFF\xD8\x00\x01", 4));
}

TEST_F(DirectoryUserSync, AnUnchangedEntryWritesNothingAndMissingMappedFieldsAreCleared)
{
    ASSERT_TRUE(sync(QStringLiteral("alice"), aliceAttributes()));
    recorder()->clear();
    const int changes = databaseChangeCount();
    // Same attributes and same hash as before, so there is no difference to store.
    ASSERT_TRUE(sync(QStringLiteral("alice"), aliceAttributes()));
    EXPECT_EQ(recorder()->count(), 0);
    EXPECT_EQ(databaseChangeCount(), changes);

    // An unmapped field entered locally stays; a mapped one the entry lacks is cleared, a
    // missing mail leaves one empty address, a missing picture deletes it.
    User alice = user(QStringLiteral("alice"));
    UserProperties local = alice.properties();
    // No attribute is mapped to the job description, so the next sync has no say in it.
    local.setJobDescription(QStringLiteral("local"));
    engine()->userEngine()->updateUser(User(alice.userId(), alice.userName(), alice.passwordHash(), alice.status(),
                                            alice.isAdmin(), local, alice.createdUtcMillis(), 1));
    // Compared with the first sync this entry lacks sn, mail, telephoneNumber and jpegPhoto.
    ASSERT_TRUE(sync(QStringLiteral("alice"), {textAttribute(QStringLiteral("uid"), {QStringLiteral("alice")}),
                                               textAttribute(QStringLiteral("givenName"), {QStringLiteral("Alice")})}));
    alice = user(QStringLiteral("alice"));
    EXPECT_EQ(alice.properties().jobDescription(), QStringLiteral("local"));
    EXPECT_TRUE(alice.properties().lastName().isEmpty());
    // A list with one empty string, not an empty list.
    EXPECT_EQ(alice.properties().emailAddresses(), QStringList{QString()});
    EXPECT_TRUE(alice.properties().isUserFromDirectoryServer());
    // The lookup still answers for a user without a picture, with empty image data.
    EXPECT_TRUE(engine()->userPictureEngine()->findUserPictureByUserId(alice.userId()).imageData().isEmpty());
}

TEST_F(DirectoryUserSync, ReadsTheDateOfBirthInThreeForms)
{
    const struct
    {
        const char* value;
        QDate expected;
    } cases[] = {
        {"1980-05-17", QDate(1980, 5, 17)},
        {"19800517000000Z", QDate(1980, 5, 17)},
        {"17 May 1980 10:00:00 +0000", QDate(1980, 5, 17)},
        {"sometime", QDate()},
    };
    // All cases use the same account: the first creates it and the others update it. Text that is
    // no date does not fail the sync but clears the date, so "sometime" removes the 17 May 1980
    // left by the case before. The entries carry no uid, as the name is passed separately.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        ASSERT_TRUE(sync(QStringLiteral("dora"), {textAttribute(QStringLiteral("description"), {QString::fromLatin1(c.value)})}));
        EXPECT_EQ(user(QStringLiteral("dora")).properties().dateOfBirth(), c.expected);
    }
}

TEST_F(DirectoryUserSync, RefusesNamesTheValidatorRefusesAndLocalAccounts)
{
    // One name with a space and one with a letter outside ASCII, given as its two UTF-8 bytes.
    for (const QString& name : {QStringLiteral("carol smith"), QString::fromUtf8("zo\xC3\xAB")}) {
        LogCapture log;
        EXPECT_FALSE(sync(name, {}));
        EXPECT_EQ(log.messages(QtWarningMsg),
                  QStringList{QStringLiteral("Can't synchronize User from Directory Server due to unsupported Calyte "
                                             "user name (validation failure), userName: ")
                              + name});
    }
    // Neither refusal has written anything.
    EXPECT_EQ(recorder()->count(), 0);

    // An account of that name that did not come from the directory keeps its profile and hash.
    storeUsers({7});
    const User local = engine()->userEngine()->findUserByUserId(7);
    LogCapture log;
    // Attributes and hash both differ from the stored account, so any overwriting would show
    // below.
    EXPECT_FALSE(sync(local.userName(), aliceAttributes(), QStringLiteral("other")));
    EXPECT_EQ(log.messages(QtWarningMsg),
              QStringList{QStringLiteral("Can't synchronize User from Directory Server, a local User has this userName: ")
                          + local.userName()});
    const User after = engine()->userEngine()->findUserByUserId(7);
    EXPECT_EQ(after.passwordHash(), local.passwordHash());
    EXPECT_EQ(after.properties(), local.properties());
    EXPECT_EQ(recorder()->count(), 0);
}

TEST_F(DirectoryUserSync, AnAccountTheEngineRefusesToCreateIsNoSuccess)
{
    // The next id is taken, so the engine refuses the new account.
    storeUsers({engine()->userEngine()->nextUserId() + 1});
    // Only what the refused sync itself causes is to be counted.
    recorder()->clear();
    LogCapture log;
    EXPECT_FALSE(sync(QStringLiteral("alice"), aliceAttributes()));
    EXPECT_TRUE(user(QStringLiteral("alice")).isNull());
    // Looks for this one line instead of comparing the whole list, so further warnings do no harm.
    EXPECT_TRUE(log.messages(QtWarningMsg)
                    .contains(QStringLiteral("Can't create User from Directory Server, the engine refused it, userName: alice")));
    EXPECT_EQ(recorder()->count(), 0);
}

TEST_F(DirectoryUserSync, ATypedPasswordKeepsAMatchingHashAndReplacesAnotherOne)
{
    // Turns the asynchronous call into a plain result. The callback writes to locals of this
    // lambda, so it must not return before the answer is in; receiver is local too and lives just
    // as long.
    const auto syncTyped = [&](const QString& password) {
        bool answered = false;
        bool answer = false;
        QObject receiver;
        DirectoryServerUserSynchronizerUtil::syncWithTypedPassword(engine(), QStringLiteral("alice"), password,
                                                                   aliceAttributes(), &receiver, [&](bool result) {
                                                                       answered = true;
                                                                       answer = result;
                                                                   });
        EXPECT_TRUE(waitFor([&] { return answered; }, 10000));
        return answer;
    };
    // A real hash this time, since the typed password is verified against it.
    ASSERT_TRUE(sync(QStringLiteral("alice"), aliceAttributes(), User::passwordHash(QStringLiteral("first"))));
    const QString firstHash = user(QStringLiteral("alice")).passwordHash();
    recorder()->clear();

    EXPECT_TRUE(syncTyped(QStringLiteral("first")));
    // The password matches and the attributes are unchanged, so nothing is written and the stored
    // hash stays the same string.
    EXPECT_EQ(recorder()->count(), 0);
    EXPECT_EQ(user(QStringLiteral("alice")).passwordHash(), firstHash);

    EXPECT_TRUE(syncTyped(QStringLiteral("second")));
    // The attributes are still the same, so the new hash alone causes this single update.
    EXPECT_EQ(recorder()->types(), QList<EngineEventType>{EngineEventType::UserUpdated});
    EXPECT_TRUE(User::verifyPassword(QStringLiteral("second"), user(QStringLiteral("alice")).passwordHash()));
    // The old password stops working once the new one is stored.
    EXPECT_FALSE(User::verifyPassword(QStringLiteral("first"), user(QStringLiteral("alice")).passwordHash()));
}

TEST_F(DirectoryUserSync, RequestsTheUserNameAttributeAndEveryMappedOne)
{
    // The user name attribute comes first, then the mapped names; the comparison covers their
    // order too. description and jpegPhoto are there because the test mapping puts them in place
    // of the default names.
    EXPECT_EQ(DirectoryServerUserSynchronizerUtil::directoryAttributeNamesToSynchronize(engine()),
              (QStringList{QStringLiteral("uid"), QStringLiteral("givenName"), QStringLiteral("initials"),
                           QStringLiteral("sn"), QStringLiteral("displayName"), QStringLiteral("description"),
                           QStringLiteral("title"), QStringLiteral("department"), QStringLiteral("telephoneNumber"),
                           QStringLiteral("mail"), QStringLiteral("streetAddress"), QStringLiteral("jpegPhoto")}));
}

}  // namespace
