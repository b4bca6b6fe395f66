/*
 * Checks the user status rules, the User record and the bulk clearing in UserList. The status
 * tests fix the numbers, names and allowed transitions, including values outside the known three.
 * The User tests cover the choice of display name and a text form without the password hash. The
 * list tests build users with full profiles, clear part of their data and compare the result with
 * the untouched originals, where expectSameAccount covers the fields that no clearing may change.
 */
#include "LogCapture.h"
#include "User.h"
#include "UserList.h"
#include "UserStatus.h"

#include <gtest/gtest.h>

using test_support::LogCapture;

namespace {

// The title and middle name are set on purpose: the display name must show neither of them.
UserProperties namedProfile(const QString& first, const QString& last, const QString& nickname)
{
    UserProperties p;
    p.setTitle(QStringLiteral("Dr."));
    p.setMiddleName(QStringLiteral("Middle"));
    p.setFirstName(first);
    p.setLastName(last);
    p.setNickname(nickname);
    return p;
}

// Fills in every field that clearing has to remove, and gives the permissions and both flags
// values other than the defaults, so the tests can tell kept from reset.
UserProperties fullProfile()
{
    UserProperties p = namedProfile(QStringLiteral("Ada"), QStringLiteral("Byron"), QStringLiteral("ada"));
    p.setDateOfBirth(QDate(1815, 12, 10));
    p.setJobTitle(QStringLiteral("Analyst"));
    p.setJobDepartment(QStringLiteral("Engines"));
    p.setJobDescription(QStringLiteral("Notes"));
    p.setPhoneNumbers({QStringLiteral("+1 555")});
    p.setEmailAddresses({QStringLiteral("ada@example.org"), QStringLiteral("a@example.org")});
    p.setSocialProfileUrls({QStringLiteral("https://example.org/ada")});
    p.setPostalAddresses({QStringLiteral("London")});
    GlobalPermissions permissions;
    permissions.setCanChangePassword(PermissionState::Denied);
    p.setPersonalGlobalPermissions(permissions);
    p.setUserForcedToChangeItsPassword(true);
    p.setUserFromDirectoryServer(true);
    return p;
}

// Status, admin flag, hash and times are set to distinct values, so losing one of them in a copy
// is noticed.
User makeUser(qint64 id, const QString& userName, const UserProperties& properties = UserProperties())
{
    return User(id, userName, QStringLiteral("$scrypt$stored"), UserStatus::Suspended, true, properties, 100, 200);
}

// Leaves out the password hash and the properties, because the clearing methods change one or the
// other. Each caller checks those two itself.
void expectSameAccount(const User& actual, const User& expected)
{
    EXPECT_EQ(actual.isNull(), expected.isNull());
    EXPECT_EQ(actual.userId(), expected.userId());
    EXPECT_EQ(actual.userName(), expected.userName());
    EXPECT_EQ(actual.status(), expected.status());
    EXPECT_EQ(actual.isAdmin(), expected.isAdmin());
    EXPECT_EQ(actual.createdUtcMillis(), expected.createdUtcMillis());
    EXPECT_EQ(actual.lastModifiedUtcMillis(), expected.lastModifiedUtcMillis());
}

}  // namespace

TEST(UserStatusTest, TransitionTable)
{
    // Rows: from; columns: to Active, Suspended, DeletionInProgress.
    const bool expected[3][3] = {{false, true, true}, {true, false, true}, {false, true, false}};
    for (const UserStatus& from : UserStatus::all()) {
        for (const UserStatus& to : UserStatus::all()) {
            SCOPED_TRACE((from.name() + QStringLiteral(" -> ") + to.name()).toStdString());
            LogCapture log;
            // The status values serve as table indexes, which works because they are 0, 1 and 2,
            // as the next test checks.
            EXPECT_EQ(from.isTransitionAllowed(to.value()), expected[from.value()][to.value()]);
            // A refused transition between known statuses is a normal answer and must not be
            // logged.
            EXPECT_EQ(log.count(), 0);
        }
    }
}

TEST(UserStatusTest, ValuesNamesAndUnknownNumbers)
{
    QList<int> values;
    QStringList names;
    for (const UserStatus& status : UserStatus::all()) {
        values.append(status.value());
        names.append(status.name());
    }
    EXPECT_EQ(values, (QList<int>{0, 1, 2}));
    EXPECT_EQ(names, (QStringList{QStringLiteral("Active"), QStringLiteral("Suspended"),
                                  QStringLiteral("DeletionInProgress")}));

    struct Case
    {
        int input;
        UserStatus::Value expected;
        bool logged;
    };
    // Unknown numbers read as Suspended, the cautious choice, and are logged. 256 matters because
    // cutting it to eight bits would give 0, which is Active.
    for (const Case& c : {Case{0, UserStatus::Active, false}, Case{1, UserStatus::Suspended, false},
                          Case{2, UserStatus::DeletionInProgress, false}, Case{3, UserStatus::Suspended, true},
                          Case{-1, UserStatus::Suspended, true}, Case{256, UserStatus::Suspended, true}}) {
        SCOPED_TRACE(c.input);
        LogCapture log;
        EXPECT_EQ(UserStatus::fromInt(c.input).value(), c.expected);
        const QStringList expectedLog =
            c.logged ? QStringList{QStringLiteral("Unexpected intValue: %1").arg(c.input)} : QStringList{};
        EXPECT_EQ(log.messages(QtCriticalMsg), expectedLog);
    }

    LogCapture log;
    // A cast gets past fromInt and puts an unknown number into the status itself. Its name is then
    // the number as text, and transitions from or to an unknown value are refused.
    const UserStatus outside(static_cast<UserStatus::Value>(7));
    EXPECT_EQ(outside.name(), QStringLiteral("7"));
    EXPECT_FALSE(outside.isTransitionAllowed(UserStatus::Active));
    EXPECT_FALSE(UserStatus(UserStatus::Active).isTransitionAllowed(static_cast<UserStatus::Value>(9)));
    // The three calls leave exactly two critical lines, compared in order.
    EXPECT_EQ(log.messages(QtCriticalMsg),
              (QStringList{QStringLiteral("Unexpected m_value: \"7\""), QStringLiteral("Unexpected newValue: 9")}));
}

TEST(UserTest, DisplayName)
{
    struct Case
    {
        const char* userName;
        const char* first;
        const char* last;
        const char* nickname;
        const char* expected;
    };
    // The nickname wins if anything is left after trimming. Otherwise the trimmed first and last
    // names are joined by one space, and a blank part adds no space: " John " with no last name
    // gives "John". The user name comes last and is used untrimmed, so " jdoe " keeps its spaces.
    const Case cases[] = {
        {"jdoe", "John", "Doe", "Johnny", "Johnny"},
        {"jdoe", "John", "Doe", "  Johnny \t", "Johnny"},
        {"jdoe", "John", "Doe", "", "John Doe"},
        {"jdoe", "  John ", " Doe  ", "   ", "John Doe"},
        {"jdoe", " John ", "", "  ", "John"},
        {"jdoe", "", " Doe", "", "Doe"},
        {" jdoe ", " ", "  ", " ", " jdoe "},
        {"jdoe", "", "", "", "jdoe"},
    };
    for (const Case& c : cases) {
        // Starting from a std::string makes the plus signs join text; two bare char pointers
        // cannot be added.
        SCOPED_TRACE(std::string(c.first) + "|" + c.last + "|" + c.nickname);
        const User user = makeUser(1, QString::fromUtf8(c.userName),
                                   namedProfile(QString::fromUtf8(c.first), QString::fromUtf8(c.last),
                                                QString::fromUtf8(c.nickname)));
        EXPECT_EQ(user.displayName(), QString::fromUtf8(c.expected));
    }
}

TEST(UserTest, TextFormNeverShowsThePasswordHash)
{
    EXPECT_EQ(User().toString(), QStringLiteral("QString User[Null]"));

    const User user(7, QStringLiteral("jdoe"), QStringLiteral("$scrypt$secret-hash"), UserStatus::DeletionInProgress,
                    false, UserProperties(), 11, 22);
    const QString text = user.toString();
    EXPECT_EQ(text, QStringLiteral("QString User[m_userId=7, m_userName=jdoe, m_status.name()=DeletionInProgress, "
                                   "m_isAdmin=false, m_properties=")
                        + UserProperties().toString() + QStringLiteral(", m_createdUtcMillis=11, m_lastModifiedUtcMillis=22]"));
    // The exact comparison above already covers this, but the separate check names the rule: even
    // if the format changes, the hash must stay out.
    EXPECT_FALSE(text.contains(QStringLiteral("secret-hash")));
}

TEST(UserListTest, ClearPasswordHashesKeepsEverythingElse)
{
    const User user = makeUser(3, QStringLiteral("ada"), fullProfile());
    // The null user checks that clearing skips or keeps such an entry without turning it into a
    // real one.
    UserList list(QList<User>{user, User()});
    list.clearPasswordHashesForAllUsers();
    ASSERT_EQ(list.size(), 2);
    expectSameAccount(list.at(0), user);
    EXPECT_TRUE(list.at(0).passwordHash().isEmpty());
    EXPECT_EQ(list.at(0).properties(), user.properties());
    EXPECT_TRUE(list.at(1).isNull());
}

// Both users have the same full profile, so the difference in the results comes from the exempt id
// alone.
TEST(UserListTest, ClearPersonalDetailsSparesExemptUsersAndKeepsRightsAndFlags)
{
    const User exempt = makeUser(1, QStringLiteral("self"), fullProfile());
    const User other = makeUser(2, QStringLiteral("other"), fullProfile());
    UserList list(QList<User>{exempt, other, User()});
    list.clearPersonalDetailsForAllUsers({1});
    ASSERT_EQ(list.size(), 3);

    expectSameAccount(list.at(0), exempt);
    EXPECT_EQ(list.at(0).properties(), exempt.properties());

    const User& cleared = list.at(1);
    expectSameAccount(cleared, other);
    EXPECT_EQ(cleared.passwordHash(), other.passwordHash());
    // The expected record starts from the defaults and takes over only what must survive:
    // permissions and the two flags. If a new personal field is added to the record, fullProfile
    // has to fill it, or this comparison cannot notice that it was not cleared.
    UserProperties expected;
    // Clearing leaves one null e-mail address, not an empty list. The list comparison below tells
    // the two apart.
    expected.setEmailAddress(QString());
    expected.setPersonalGlobalPermissions(other.properties().personalGlobalPermissions());
    expected.setUserForcedToChangeItsPassword(true);
    expected.setUserFromDirectoryServer(true);
    EXPECT_EQ(cleared.properties(), expected);
    EXPECT_TRUE(cleared.properties().dateOfBirth().isNull());
    EXPECT_EQ(cleared.properties().emailAddresses(), QList<QString>{QString()});
    EXPECT_TRUE(cleared.properties().emailAddress().isEmpty());
    // With nickname and names gone, the display name falls back to the user name, which is account
    // data and stays.
    EXPECT_EQ(cleared.displayName(), QStringLiteral("other"));

    EXPECT_TRUE(list.at(2).isNull());
}

TEST(UserListTest, EmptyExemptListClearsEveryone)
{
    UserList list(QList<User>{makeUser(1, QStringLiteral("a"), fullProfile()),
                              makeUser(2, QStringLiteral("b"), fullProfile())});
    // An empty exempt list means that nobody is spared, not that there is nothing to do.
    list.clearPersonalDetailsForAllUsers({});
    for (const User& user : list) {
        EXPECT_EQ(user.properties().emailAddresses().size(), 1);
        EXPECT_TRUE(user.properties().emailAddress().isEmpty());
        EXPECT_TRUE(user.properties().firstName().isEmpty());
        EXPECT_TRUE(user.properties().phoneNumbers().isEmpty());
    }
}
