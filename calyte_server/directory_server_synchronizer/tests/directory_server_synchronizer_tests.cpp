/*
 * Runs the synchronizer against a real slapd that each DirectorySynchronizer test starts for
 * itself, and checks the accounts, events, database writes and log lines that come out. Options go
 * into the engine's server properties; storing changed ones while a synchronizer lives makes it
 * run again, which most tests use instead of waiting for the interval. A run shows from outside as
 * a DirectoryServerSession child of the synchronizer and as a binding line in the log, so the
 * tests wait for the line and for the child to go. The DirectorySynchronizerOff tests need no
 * directory content and listen with a plain QTcpServer instead.
 */
#include "DirectoryServerSession.h"
#include "DirectoryServerSynchronizer.h"
#include "DirectoryTestSupport.h"
#include "Engine.h"
#include "EngineTestSupport.h"
#include "GreenTimer.h"
#include "LdapClient.h"
#include "LogCapture.h"
#include "ServerPropertyEngine.h"
#include "SlapdTestServer.h"
#include "TestUtil.h"
#include "User.h"
#include "UserEngine.h"
#include "UserPictureEngine.h"
#include "UserSet.h"

#include <QChildEvent>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

using directory_test::directoryOptions;
using directory_test::TestOptions;
using directory_test::textAttribute;
using test_support::LogCapture;
using test_support::processEventsFor;
using test_support::SlapdTestServer;
using test_support::waitFor;

namespace {

// Upper limit of one wait, in milliseconds.
constexpr int WaitMs = 20000;
// The floor of the run interval in these tests.
constexpr qint64 FloorMs = 300;

// Start of the line logged when a run has bound; waitForRuns() counts these lines.
const QString BindingSuccess = QStringLiteral("Directory Server binding success, DN: ");

// Calls back, from the next pass, with each child added to the watched object from now on.
class ChildAddedHook : public QObject
{
public:
    // Children the watched object already has are not reported, so the hook has to be in place
    // before the child of interest is made.
    ChildAddedHook(QObject* watched, std::function<void(QObject*)> onAdded)
        : m_onAdded(std::move(onAdded))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::ChildAdded) {
            // Not yet constructed in full when added.
            QPointer<QObject> child = static_cast<QChildEvent*>(event)->child();
            // During the event a qobject_cast to the child's own class would still fail, hence the
            // queued call. The QPointer turns null if the child is deleted before that call, and
            // the call is dropped if the hook itself goes first.
            QMetaObject::invokeMethod(this, [this, child] {
                if (child)
                    m_onAdded(child);
            }, Qt::QueuedConnection);
        }
        // The event is only observed; the watched object still gets it.
        return false;
    }

private:
    const std::function<void(QObject*)> m_onAdded;
};

// Gives each test its own engine and its own slapd. The synchronizer is not made here but by
// start(), so that a test can change the directory or store users first.
class DirectorySynchronizer : public engine_test::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        QString error;
        // A failure here keeps the test body from running, but TearDown() still runs, then with no
        // synchronizer to reset.
        ASSERT_TRUE(m_server.start(&error)) << error.toStdString();
    }

    void TearDown() override
    {
        // The synchronizer works on the engine, so it has to go before the base fixture takes the
        // engine down.
        m_synchronizer.reset();
        EngineTest::TearDown();
    }

    // Valid only after the server has started, which settles the port. The interval stays at one
    // hour, so a second run within a test comes from changed options unless the test shortens it.
    TestOptions baseOptions() const
    {
        TestOptions options;
        options.port = m_server.ldapPort();
        options.rootPassword = m_server.rootPassword();
        return options;
    }

    void setOptions(const TestOptions& options)
    {
        engine()->serverPropertyEngine()->setDirectoryServerOptions(directoryOptions(options));
    }

    // Stores the options first, so that the synchronizer already finds them when it is built.
    void start(const TestOptions& options)
    {
        setOptions(options);
        m_synchronizer = std::make_unique<DirectoryServerSynchronizer>(engine(), nullptr, FloorMs);
    }

    // True while a run is under way. Needs start() to have been called.
    bool hasSession() const { return m_synchronizer->findChild<DirectoryServerSession*>() != nullptr; }

    // Waits for the given number of runs in all to have bound and ended.
    bool waitForRuns(LogCapture* log, int runs)
    {
        // The count covers all the log holds, so it starts again with a new or cleared log. The
        // binding line comes before the search and the writes, so the session must be gone as
        // well. A run that fails to bind is not counted.
        return waitFor([&] { return log->messages(QtDebugMsg).filter(BindingSuccess).size() >= runs && !hasSession(); },
                       WaitMs);
    }

    // A null User if no account has this name.
    User user(const QString& userName) const { return engine()->userEngine()->findUserByUserName(userName); }

    void modify(const QByteArray& ldif)
    {
        QString error;
        // A failed assertion leaves only this helper; the calling test goes on with the directory
        // unchanged.
        ASSERT_TRUE(m_server.modify(ldif, &error)) << error.toStdString();
    }

    // Declared before the synchronizer and so destroyed after it.
    SlapdTestServer m_server;
    std::unique_ptr<DirectoryServerSynchronizer> m_synchronizer;
};

TEST_F(DirectorySynchronizer, TheFirstRunCreatesTheAccountsAndAnUnchangedDirectoryWritesNothing)
{
    // The test mapping reads description as the date of birth. It has to be there before the first
    // run, whose result is compared below.
    modify("dn: " + SlapdTestServer::personDn(QStringLiteral("alice")).toUtf8()
           + "\nchangetype: modify\nadd: description\ndescription: 19800517000000Z\n");
    LogCapture log;
    TestOptions options = baseOptions();
    options.intervalMs = 1000;
    start(options);
    ASSERT_TRUE(waitForRuns(&log, 1));
    ASSERT_TRUE(waitFor([&] { return !user(QStringLiteral("zoe")).isNull(); }, WaitMs));

    const QList<test_support::SlapdTestPerson> people = SlapdTestServer::people();
    for (const test_support::SlapdTestPerson& person : people) {
        SCOPED_TRACE(person.uid.toStdString());
        const User account = user(person.uid);
        ASSERT_FALSE(account.isNull());
        EXPECT_EQ(account.status(), UserStatus::Active);
        EXPECT_FALSE(account.isAdmin());
        EXPECT_TRUE(account.properties().isUserFromDirectoryServer());
        EXPECT_EQ(account.properties().firstName(), person.givenName);
        EXPECT_EQ(account.properties().lastName(), person.sn);
        EXPECT_EQ(account.properties().jobTitle(), person.title);
        EXPECT_EQ(account.properties().phoneNumbers(), QStringList{person.telephoneNumber});
        // Only the first mail value of an entry becomes the account's address.
        EXPECT_EQ(account.properties().emailAddresses(), QStringList{person.mail.first()});
        EXPECT_EQ(engine()->userPictureEngine()->findUserPictureByUserId(account.userId()).imageData(), person.jpegPhoto);
        // A random password nobody knows.
        EXPECT_FALSE(account.passwordHash().isEmpty());
        // The hash must not match an empty password either.
        EXPECT_FALSE(User::verifyPassword(QString(), account.passwordHash()));
    }
    EXPECT_EQ(user(QStringLiteral("alice")).properties().dateOfBirth(), QDate(1980, 5, 17));
    // The engine started without users, so the directory's people are all there is.
    EXPECT_EQ(engine()->userEngine()->allUsers().userIds().size(), people.size());
    EXPECT_FALSE(log.contains(m_server.rootPassword()));

    // The floor of 300 ms, not the stored 1000 ms, sets the next run.
    recorder()->clear();
    // Events and database changes are checked separately, so a write that raises no event is
    // noticed too.
    const int changes = databaseChangeCount();
    // Three in all: the run awaited above is still in the log, so this waits for two more.
    ASSERT_TRUE(waitForRuns(&log, 3));
    EXPECT_EQ(recorder()->count(), 0) << recorder()->texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(databaseChangeCount(), changes);
}

TEST_F(DirectorySynchronizer, AnEntryDeletedFromTheDirectorySuspendsItsAccountOnce)
{
    // A local account that is in no directory entry, to show that absence alone does not suspend.
    storeUsers({100});
    LogCapture log;
    start(baseOptions());
    // The session must have ended too, or the deletion below could fall into the first run.
    ASSERT_TRUE(waitFor([&] { return !user(QStringLiteral("bob")).isNull() && !hasSession(); }, WaitMs));

    modify("dn: " + SlapdTestServer::personDn(QStringLiteral("bob")).toUtf8() + "\nchangetype: delete\n");
    recorder()->clear();
    // With the binding line of the first run gone, waitForRuns() counts from zero again.
    log.clear();
    // Any change of the options will do to start a run now; the stored interval was still one
    // hour. The new one lets the later runs follow by themselves.
    setOptions([&] {
        TestOptions changed = baseOptions();
        changed.intervalMs = 1000;
        return changed;
    }());
    ASSERT_TRUE(waitForRuns(&log, 1));
    const User bob = user(QStringLiteral("bob"));
    EXPECT_EQ(bob.status(), UserStatus::Suspended);
    // The account loses its directory mark together with its active status.
    EXPECT_FALSE(bob.properties().isUserFromDirectoryServer());
    EXPECT_EQ(log.messages(QtInfoMsg).filter(QStringLiteral("Suspending")),
              QStringList{QStringLiteral("Suspending User due to not being in Directory Server, userName: bob")});
    // The local account is not touched.
    EXPECT_EQ(engine()->userEngine()->findUserByUserId(100).status(), UserStatus::Active);

    // Later runs leave it alone.
    recorder()->clear();
    // Three since the log was cleared, so two more after the one that suspended bob.
    ASSERT_TRUE(waitForRuns(&log, 3));
    EXPECT_EQ(recorder()->count(), 0) << recorder()->texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(log.messages(QtInfoMsg).filter(QStringLiteral("Suspending")).size(), 1);
}

TEST_F(DirectorySynchronizer, DuplicateAndRefusedNamesAreSkippedWithAWarning)
{
    const QByteArray others = "ou=others," + SlapdTestServer::suffix().toUtf8();
    // Adds a second branch beside the people: ALICE collides with alice once lower-cased, and
    // "carol smith" has a space, which the user name validator refuses.
    modify("dn: " + others + "\nchangetype: add\nobjectClass: organizationalUnit\nou: others\n\n"
           "dn: uid=ALICE," + others + "\nchangetype: add\nobjectClass: inetOrgPerson\nuid: ALICE\ncn: A\nsn: Other\n\n"
           "dn: uid=carol smith," + others + "\nchangetype: add\nobjectClass: inetOrgPerson\nuid: carol smith\ncn: C\nsn: S\n");
    LogCapture log;
    TestOptions options = baseOptions();
    // The search base moves up to the suffix so that it covers both branches.
    options.baseDn = SlapdTestServer::suffix();
    start(options);
    ASSERT_TRUE(waitFor([&] { return !user(QStringLiteral("zoe")).isNull() && !hasSession(); }, WaitMs));
    EXPECT_EQ(log.messages(QtWarningMsg).filter(QStringLiteral("duplicate")),
              QStringList{QStringLiteral("Found duplicate userName records when synchronizing Directory Users,  probably "
                                         "you have two or more Directory Users with different letters case,  Calyte "
                                         "lower-cases all User names, duplicate userName : alice")});
    EXPECT_EQ(log.messages(QtWarningMsg).filter(QStringLiteral("validation failure")),
              QStringList{QStringLiteral("Can't synchronize User from Directory Server due to unsupported Calyte user name "
                                         "(validation failure), userName: carol smith")});
    // One account each for alice, bob and zoe; neither ALICE nor carol smith adds a fourth.
    EXPECT_EQ(engine()->userEngine()->allUsers().userIds().size(), 3);
}

// Needs neither engine nor server, as collectUsers() is static and works on the entries alone.
TEST(DirectorySynchronizerUsers, TheFirstOfTwoNamesDifferingInCaseWins)
{
    const QList<LdapSearchResultEntry> entries = {
        LdapSearchResultEntry(QStringLiteral("uid=ALICE"), {textAttribute(QStringLiteral("uid"), {QStringLiteral("ALICE")}),
                                                            textAttribute(QStringLiteral("sn"), {QStringLiteral("First")})}),
        LdapSearchResultEntry(QStringLiteral("cn=nouid"), {textAttribute(QStringLiteral("cn"), {QStringLiteral("x")})}),
        LdapSearchResultEntry(QStringLiteral("uid=Alice"), {textAttribute(QStringLiteral("uid"), {QStringLiteral("Alice")}),
                                                            textAttribute(QStringLiteral("sn"), {QStringLiteral("Second")})}),
        LdapSearchResultEntry(QStringLiteral("uid=bob"), {textAttribute(QStringLiteral("UID"), {QStringLiteral("bob")})}),
    };
    LogCapture log;
    const QMap<QString, QList<LdapAttribute>> users = DirectoryServerSynchronizer::collectUsers(entries, QStringLiteral("uid"));
    // The key is the lower-cased name. The entry cn=nouid has no uid, and bob is left out because
    // attribute names are compared with case: "UID" is not "uid".
    ASSERT_EQ(users.keys(), QStringList{QStringLiteral("alice")});
    // Index 1 is the sn attribute. "First" shows that the later Alice neither replaced nor
    // extended the attributes of ALICE.
    EXPECT_EQ(users.value(QStringLiteral("alice")).at(1).values().toStringList(), QStringList{QStringLiteral("First")});
    // Neither the entry without the attribute nor the one whose name differs in case is logged.
    EXPECT_EQ(log.count(), 1);
}

TEST_F(DirectorySynchronizer, OptionsChangedMidSearchDropTheRunAndStartANewOne)
{
    const QByteArray others = "ou=others," + SlapdTestServer::suffix().toUtf8();
    // olga lies outside the people branch, so only a run with the moved base can create her.
    modify("dn: " + others + "\nchangetype: add\nobjectClass: organizationalUnit\nou: others\n\n"
           "dn: uid=olga," + others + "\nchangetype: add\nobjectClass: inetOrgPerson\nuid: olga\ncn: O\nsn: O\n");
    start(baseOptions());
    // Right after the first run has sent its search, the options move the base elsewhere. The
    // watch starts with the run's session, since the run may bind within one of the test's waits.
    bool changed = false;
    ChildAddedHook hook(m_synchronizer.get(), [&](QObject* child) {
        auto* session = qobject_cast<DirectoryServerSession*>(child);
        // Other children of the synchronizer are passed over, and so is the session of the second
        // run.
        if (!session || changed)
            return;
        LdapClient* firstClient = session->client();
        // The client pointer is captured by copy because this lambda outlives the hook's callback,
        // whose local it is. What it captures by reference belongs to the test body.
        const auto moveOnceBound = [&, firstClient] {
            if (firstClient->state() != LdapClient::Bound || changed)
                return;
            // Set before the options are stored, so that no state change caused by storing them
            // gets in here again.
            changed = true;
            TestOptions moved = baseOptions();
            moved.baseDn = QString::fromUtf8(others);
            setOptions(moved);
        };
        QObject::connect(firstClient, &LdapClient::stateChanged, firstClient, moveOnceBound);
        // The client may have bound before the connection was made; then no further signal would
        // tell.
        moveOnceBound();
    });
    ASSERT_TRUE(waitFor([&] { return !user(QStringLiteral("olga")).isNull() && !hasSession(); }, WaitMs));
    // Leaves time for a late answer to the first search to do harm, if it were still used.
    processEventsFor(300);
    EXPECT_TRUE(changed);
    // olga alone. An account for alice would mean that the dropped run's result was applied.
    EXPECT_EQ(engine()->userEngine()->allUsers().userIds().size(), 1);
    EXPECT_TRUE(user(QStringLiteral("alice")).isNull());
}

TEST_F(DirectorySynchronizer, ASuccessfulSearchWithoutEntriesSuspendsNobody)
{
    start(baseOptions());
    ASSERT_TRUE(waitFor([&] { return !user(QStringLiteral("zoe")).isNull() && !hasSession(); }, WaitMs));
    LogCapture log;
    recorder()->clear();
    TestOptions empty = baseOptions();
    // The base becomes the entry added below, which is no person. It has to exist before the
    // options are stored, because a missing base makes the search fail instead of finding nothing.
    empty.baseDn = SlapdTestServer::rootDn();
    modify("dn: " + SlapdTestServer::rootDn().toUtf8()
           + "\nchangetype: add\nobjectClass: organizationalRole\ncn: admin\n");
    setOptions(empty);
    ASSERT_TRUE(waitForRuns(&log, 1));
    EXPECT_EQ(log.messages(QtWarningMsg),
              QStringList{QStringLiteral("Directory Server search found no Users, no User is suspended, base DN: ")
                          + SlapdTestServer::rootDn()});
    // The one event is the stored options; a suspended account would have added another.
    EXPECT_EQ(recorder()->types(), QList<EngineEventType>{EngineEventType::ServerPropertyChanged});
}

TEST_F(DirectorySynchronizer, AFailedSearchOrBindChangesNoUser)
{
    start(baseOptions());
    ASSERT_TRUE(waitFor([&] { return !user(QStringLiteral("zoe")).isNull() && !hasSession(); }, WaitMs));
    recorder()->clear();

    LogCapture log;
    TestOptions missing = baseOptions();
    // No such entry exists, so the run binds and then its search fails. That is why waitForRuns()
    // still works here.
    missing.baseDn = QStringLiteral("ou=nobody,") + SlapdTestServer::suffix();
    setOptions(missing);
    ASSERT_TRUE(waitForRuns(&log, 1));
    EXPECT_TRUE(log.contains(QtDebugMsg, QStringLiteral("Directory Server search failure")));

    TestOptions wrong = baseOptions();
    wrong.rootPassword += QLatin1Char('x');
    setOptions(wrong);
    // This run never binds, so waitForRuns() would time out; the warning marks its end instead.
    ASSERT_TRUE(waitFor([&] { return log.contains(QtWarningMsg, QStringLiteral("Directory Server binding failure, DN: ")
                                                                    + SlapdTestServer::rootDn())
                                  && !hasSession(); },
                        WaitMs));
    // One attempt only, with no immediate retry.
    EXPECT_EQ(log.messages(QtWarningMsg).filter(QStringLiteral("binding failure")).size(), 1);
    // One event for each of the two setOptions() calls and none for a user.
    EXPECT_EQ(recorder()->types(), (QList<EngineEventType>{EngineEventType::ServerPropertyChanged,
                                                           EngineEventType::ServerPropertyChanged}));
}

// Without a slapd: these tests only look at whether a connection is made and how the timer is set.
class DirectorySynchronizerOff : public engine_test::EngineTest
{
};

TEST_F(DirectorySynchronizerOff, MakesNoConnectionWhileTheDirectoryOrSynchronisationIsOff)
{
    QTcpServer directory;
    ASSERT_TRUE(directory.listen(QHostAddress::LocalHost, 0));
    int connections = 0;
    QObject::connect(&directory, &QTcpServer::newConnection, [&] { ++connections; });

    // First the directory off with synchronisation on, then the other way round; either switch
    // alone must stop the runs.
    for (const bool isDirectoryServerEnabled : {false, true}) {
        SCOPED_TRACE(isDirectoryServerEnabled);
        TestOptions off;
        off.port = directory.serverPort();
        off.isDirectoryServerEnabled = isDirectoryServerEnabled;
        off.isUserSyncEnabled = !isDirectoryServerEnabled;
        off.intervalMs = 0;
        engine()->serverPropertyEngine()->setDirectoryServerOptions(directoryOptions(off));
        LogCapture log;
        DirectoryServerSynchronizer synchronizer(engine(), nullptr, 100);
        // Five times the floor of 100 ms, so a run started by the timer would show up.
        processEventsFor(500);
        EXPECT_EQ(synchronizer.findChild<DirectoryServerSession*>(), nullptr);
        EXPECT_EQ(connections, 0);
        EXPECT_EQ(log.count(), 0);
    }
}

TEST_F(DirectorySynchronizerOff, ASessionConnectsWhateverTheSwitchAndAnIntervalBeyondTheTimerIsClamped)
{
    QTcpServer directory;
    ASSERT_TRUE(directory.listen(QHostAddress::LocalHost, 0));
    TestOptions off;
    off.port = directory.serverPort();
    off.rootPassword = QStringLiteral("pw");
    off.isDirectoryServerEnabled = false;
    engine()->serverPropertyEngine()->setDirectoryServerOptions(directoryOptions(off));
    {
        DirectoryServerSession session(engine(), SlapdTestServer::rootDn(), QStringLiteral("pw"), nullptr);
        // The listener accepts but never answers, so Connected is as far as the client gets. The
        // switch stops the synchronizer, not a session made directly.
        EXPECT_TRUE(waitFor([&] { return session.client()->state() == LdapClient::Connected; }, WaitMs));
    }

    TestOptions on = off;
    on.isDirectoryServerEnabled = true;
    // 1099511627776 ms, far beyond the int a timer takes. Merely cut to 32 bits it would become 0.
    on.intervalMs = qint64(1) << 40;
    engine()->serverPropertyEngine()->setDirectoryServerOptions(directoryOptions(on));
    DirectoryServerSynchronizer synchronizer(engine(), nullptr, 100);
    ASSERT_TRUE(waitFor([&] { return synchronizer.findChild<DirectoryServerSession*>() != nullptr; }, WaitMs));
    // Direct children only, so that timers inside the running session are not counted.
    const QList<GreenTimer*> timers = synchronizer.findChildren<GreenTimer*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(timers.size(), 1);
    EXPECT_TRUE(timers.first()->isActive());
    // The largest int, about 24.8 days.
    EXPECT_EQ(timers.first()->interval(), 2147483647);
}

}  // namespace
