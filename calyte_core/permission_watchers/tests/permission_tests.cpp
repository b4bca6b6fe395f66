/*
 * Checks the Permission value and the base class that watchers are built on. The first tests
 * compare texts, causes and equality and need no engine. The others drive the base through two
 * small subclasses: refresh() asks determinePermission(), keeps the result for permission() and
 * emits changed only if it differs from the one kept before. An engine event takes the same path
 * as a direct call of refresh().
 */
#include "EngineTestSupport.h"
#include "LogCapture.h"
#include "Permission.h"
#include "PermissionTestSupport.h"
#include "PermissionWatcher.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using engine_test::EngineTest;
using permission_test::denied;
using permission_test::granted;
using test_support::LogCapture;

namespace {

// Answers what the test sets.
class ScriptedWatcher : public PermissionWatcher
{
public:
    ScriptedWatcher(const Permission& answer, Engine* engine)
        : PermissionWatcher(1, engine, nullptr)
        , m_answer(answer)
    {
        // The first evaluation belongs in the subclass constructor: while the base is being
        // constructed, a virtual call does not reach this class's override, and m_answer does not
        // exist yet.
        refresh();
    }

    // The tests here do not clone this watcher, so a null result will do.
    PermissionWatcher* clone(QObject*) const override { return nullptr; }
    Permission determinePermission() const override { return m_answer; }

    // Public so that a test can replace the answer. The new value has no effect until the next
    // evaluation.
    Permission m_answer;
};

// Leaves the decision to the base class.
class UnfinishedWatcher : public PermissionWatcher
{
public:
    explicit UnfinishedWatcher(Engine* engine)
        : PermissionWatcher(1, engine, nullptr)
    {
        // With no override of determinePermission(), this already runs the base version and logs
        // once during construction.
        refresh();
    }

    PermissionWatcher* clone(QObject*) const override { return nullptr; }
};

}  // namespace

TEST(PermissionTest, DisplayTextAndEquality)
{
    struct Case
    {
        Permission permission;
        QString displayText;
    };
    // A missing final full stop is added and an existing one is not doubled: "Admin rights
    // required" gains one, "UserStatus must be active." stays as it is. A granted answer leaves
    // its reason out of the text.
    const QList<Case> cases = {
        {denied(), QStringLiteral("Permission denied.")},
        {denied(QStringLiteral("Admin rights required")), QStringLiteral("Permission denied: Admin rights required.")},
        {denied(QStringLiteral("UserStatus must be active.")),
         QStringLiteral("Permission denied: UserStatus must be active.")},
        {Permission(true, QStringLiteral("ignored")), QStringLiteral("Permission granted.")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.permission.displayText(), c.displayText);

    EXPECT_EQ(denied(QStringLiteral("a")), Permission(false, QStringLiteral("a")));
    EXPECT_NE(denied(QStringLiteral("a")), denied(QStringLiteral("b")));
    EXPECT_NE(denied(), granted());
    // A granted answer keeps the reason it was built with, and compares by it.
    EXPECT_NE(Permission(true, QStringLiteral("ignored")), granted());
    // A default-constructed value denies, so an answer that was not set does not grant.
    EXPECT_EQ(Permission(), denied());
    EXPECT_TRUE(granted().isGranted());
    EXPECT_TRUE(denied().isDenied());
}

// A denial's cause and its reason for a client; the native display text is the engine's text.
TEST(PermissionTest, DenialsByCause)
{
    struct Case
    {
        Permission permission;
        bool isNotFound;
        QString displayText;
        QString clientReason;
    };
    // The third argument of notMember says whether the room exists. With false the display text
    // still speaks of the relation, but the client is told that there is no such room and the
    // denial counts as not found. An empty fourth argument removes the reason from the display
    // text and leaves the client's reason alone. because() adds a cause and a client reason to a
    // finished denial without touching its display text.
    const QList<Case> cases = {
        {Permission::roomNotFound(5), true, "Permission denied: Room not found by roomId=5.", "No room with id 5."},
        {Permission::textMessageNotFound(-1), true, "Permission denied: TextMessage not found by textMessageId=-1.",
         "No message with id -1."},
        {Permission::attachmentNotFound(7), true, "Permission denied: Attachment not found by attachmentId=7.",
         "No attachment with id 7."},
        {Permission::userNotFound(8), true, "Permission denied: User not found by userId=8.", "No user with id 8."},
        {Permission::notMember(3, 10, true), false, "Permission denied: UserToRoomRelation not found by userId=3 and roomId=10.",
         "Permission denied: user 3 is not a member of room 10."},
        {Permission::notMember(3, 10, false), true, "Permission denied: UserToRoomRelation not found by userId=3 and roomId=10.",
         "No room with id 10."},
        {Permission::notMember(3, 10, true, QString()), false, "Permission denied.",
         "Permission denied: user 3 is not a member of room 10."},
        {denied().because(Permission::Cause::NotFound, "No message with id 4."), true, "Permission denied.",
         "No message with id 4."},
        {denied(QStringLiteral("Admin rights required")), false, "Permission denied: Admin rights required.",
         "Permission denied: Admin rights required."},
        {granted(), false, "Permission granted.", "Permission granted."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.permission.isNotFound(), c.isNotFound) << c.displayText.toStdString();
        EXPECT_EQ(c.permission.displayText(), c.displayText);
        EXPECT_EQ(c.permission.clientReason(), c.clientReason);
    }
    // The cause counts in the comparison: a watcher tells a room gone while its member was away.
    EXPECT_NE(Permission::notMember(3, 10, true), Permission::notMember(3, 10, false));
    // Both sides show the same display text; the plain denial lacks the not-found cause, and that
    // is enough to make them unequal.
    EXPECT_NE(Permission::roomNotFound(5), denied(QStringLiteral("Room not found by roomId=5.")));

    QString clientReason;
    // Goes the other way, from a raw engine text to the reason for a client: roomId=5 becomes "No
    // room with id 5.".
    EXPECT_TRUE(Permission::isNotFoundText(QStringLiteral("Room not found by roomId=5."), &clientReason));
    EXPECT_EQ(clientReason, QStringLiteral("No room with id 5."));
    // The whole text has to match: a missing full stop or a repeated sentence is refused. The
    // relation text is refused too, since by itself it does not tell whether the room exists.
    for (const char* text : {"Room not found by roomId=5", "Room not found by roomId=5. Room not found by roomId=5.",
                             "UserToRoomRelation not found by userId=3 and roomId=10.", "Admin rights required"})
        EXPECT_FALSE(Permission::isNotFoundText(QString::fromLatin1(text), &clientReason)) << text;
}

// A separate fixture class, because GoogleTest does not let TEST and TEST_F share one suite name
// and PermissionTest is taken above.
class PermissionWatcherBaseTest : public EngineTest
{
};

TEST_F(PermissionWatcherBaseTest, RefreshEmitsChangedOnlyForAnotherAnswer)
{
    ScriptedWatcher watcher(denied(QStringLiteral("first")), engine());
    EXPECT_EQ(watcher.permission(), denied(QStringLiteral("first")));
    QSignalSpy spy(&watcher, &PermissionWatcher::changed);

    // The same answer again: evaluated, but without a signal.
    watcher.refresh();
    EXPECT_EQ(spy.count(), 0);

    watcher.m_answer = denied(QStringLiteral("second"));
    watcher.refresh();
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(watcher.permission(), denied(QStringLiteral("second")));

    // Any engine event evaluates again.
    watcher.m_answer = granted();
    // There is no refresh() here; the new answer is picked up through the event alone.
    engine()->serverPropertyEngine()->setBasicGlobalPermissions(GlobalPermissions::allDenied());
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(watcher.permission(), granted());
    // This event evaluates again as well, but the answer is still granted, so the count stays at
    // 2.
    engine()->serverPropertyEngine()->setBasicGlobalPermissions(GlobalPermissions::allGranted());
    EXPECT_EQ(spy.count(), 2);
}

TEST_F(PermissionWatcherBaseTest, BaseDecisionLogsAndDenies)
{
    // Must exist before the watcher, whose constructor logs the first message.
    LogCapture log;
    UnfinishedWatcher watcher(engine());
    EXPECT_EQ(watcher.permission(), denied());
    // Calling the decision directly logs a second time, while permission() returns the kept answer
    // and logs nothing. That gives the two messages expected below.
    EXPECT_EQ(watcher.determinePermission(), denied());
    EXPECT_EQ(log.messages(QtCriticalMsg),
              QStringList({QStringLiteral("Implement me in subclass"), QStringLiteral("Implement me in subclass")}));
}
