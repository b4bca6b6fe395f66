/*
 * Checks the engine events as a whole: the number, name and text of each concrete event class, the
 * names of types that have no class here, and copying. A table made by eventCases() pairs a
 * factory for each event with the values expected from it, and the first test walks that table.
 * The sample records at the top are shared by the factories and by the expected texts, which call
 * the records' own toString(), so these tests pin the layout of an event's text and not the format
 * of a record. Log output is captured as well, because an unknown event type reports itself there.
 */
#include "AttachmentCreatedEngineEvent.h"
#include "AttachmentDeletedEngineEvent.h"
#include "AttachmentDownloadTaskEngineEvents.h"
#include "AttachmentUpdatedEngineEvent.h"
#include "AttachmentUploadTaskEngineEvents.h"
#include "ChatHistoryClearedEngineEvent.h"
#include "LocalDataItemCreatedEngineEvent.h"
#include "LocalDataItemDeletedEngineEvent.h"
#include "RoomCreatedEngineEvent.h"
#include "RoomDeletedEngineEvent.h"
#include "RoomPictureDeletedEngineEvent.h"
#include "RoomPictureUpdatedEngineEvent.h"
#include "RoomUpdatedEngineEvent.h"
#include "ServerPropertyChangedEngineEvent.h"
#include "TextMessageDeletedEngineEvent.h"
#include "TextMessagesCreatedEngineEvent.h"
#include "TextMessagesMarkedAsReadEngineEvent.h"
#include "TextMessagesUpdatedEngineEvent.h"
#include "UserCreatedEngineEvent.h"
#include "UserDeletedEngineEvent.h"
#include "UserPictureChangedEngineEvent.h"
#include "UserPictureDeletedEngineEvent.h"
#include "UserToRoomRelationCreatedEngineEvent.h"
#include "UserToRoomRelationDeletedEngineEvent.h"
#include "UserToRoomRelationUpdatedEngineEvent.h"
#include "UserUpdatedEngineEvent.h"
#include "EngineEvent.h"
#include "LogCapture.h"
#include "TestUtil.h"

#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using test_support::LogCapture;

namespace {

const User kUser(12, QStringLiteral("ann"), QStringLiteral("hash"), UserStatus::Active, false, UserProperties(), 1, 2);
const TextMessage kTextMessage(7, 12, 3, 0, TextMessageType::Regular, TextMarkupType::TextPlain, QStringLiteral("hi"),
                               TextMessageProperties(), 5, 6);
// Built from kTextMessage, so it has to stay below it: objects in one source file are initialised
// in the order of their definitions.
const TextMessageSet kTextMessages(kTextMessage);
const Attachment kAttachment(40, 7, 3, AttachmentState::Initial, QStringLiteral("a.txt"), 9, QByteArray("\x01\x02", 2),
                             AttachmentProperties(), 5, 6);
const AttachmentUploadTask kUploadTask(40, QStringLiteral("/up/a.txt"), AttachmentUploadTaskState::Active);
// Differs from kUploadTask in its state alone, Paused against Active, so the update event's text
// would not match if the new and old task were swapped.
const AttachmentUploadTask kOldUploadTask(40, QStringLiteral("/up/a.txt"), AttachmentUploadTaskState::Paused);
const AttachmentDownloadTask kDownloadTask(40, QStringLiteral("/down/a.txt"), AttachmentDownloadTaskState::Active);
// The same pair for downloads: Paused before, Active now.
const AttachmentDownloadTask kOldDownloadTask(40, QStringLiteral("/down/a.txt"), AttachmentDownloadTaskState::Paused);
const LocalDataItem kLocalDataItem(8, LocalDataItemDataType::StorageCache, QByteArray("x"));
// Sixteen bytes of value 7, which gives a property to set against the default-constructed one used
// as the old value.
const ServerProperty kServerProperty = ServerProperty::fromServerId(QByteArray(16, '\x07'));

// One row of the table: how to make an event and what it must report.
struct EventCase
{
    // A factory rather than a finished event, because the rows hold different classes and a
    // unique_ptr inside would make them impossible to copy out of the initializer list in
    // eventCases().
    std::function<std::unique_ptr<EngineEvent>()> make;
    // The expected number of the event type, written as a plain int so that the test fails if the
    // enum is renumbered.
    int type;
    const char* name;
    QString text;
};

// Wraps the construction of one event class in a function without parameters. Event is named by
// the caller, while Args are deduced from the arguments.
template <typename Event, typename... Args>
std::function<std::unique_ptr<EngineEvent>()> maker(Args... args)
{
    // Captures by value, since the lambda runs long after the arguments of maker() and the local
    // sets of eventCases() are gone.
    return [=] { return std::make_unique<Event>(args...); };
}

// Builds the expected text of an event that prints its fields: class "RoomCreatedEngineEvent" with
// items "m_roomId=30" gives "virtual QString RoomCreatedEngineEvent[m_roomId=30]". Events without
// a toString() of their own are expected as the bare name followed by "[]", so their rows do not
// use this.
QString withClass(const char* className, const QString& items)
{
    return QStringLiteral("virtual QString ") + QLatin1String(className) + QLatin1Char('[') + items + QLatin1Char(']');
}

// Lists the events in ascending order of type number, from 0 to 32. The numbers 3, 9 and 29 are
// left out, which makes 30 rows. A new event class needs a row here and a higher count in the
// first test.
std::vector<EventCase> eventCases()
{
    // Used where just the size is printed, so the expected text says 3 and not the ids.
    const FlatSet<qint64> three{4, 5, 6};
    // Used where the elements are printed, so the expected text says {1,5,12}.
    const FlatSet<qint64> notify{1, 5, 12};
    // Covers the empty case: a size of 0 and an empty pair of braces.
    const FlatSet<qint64> none;
    // The UserDeletedEngineEvent row spells out its whole text instead of calling withClass(), so
    // the prefix is also checked against a literal. The row with id -3 shows that a negative id
    // keeps its sign.
    return {
        {maker<UserCreatedEngineEvent>(qint64(12)), 0, "UserCreatedEngineEvent", "UserCreatedEngineEvent[]"},
        {maker<UserUpdatedEngineEvent>(kUser, User()), 1, "UserUpdatedEngineEvent", "UserUpdatedEngineEvent[]"},
        {maker<UserDeletedEngineEvent>(qint64(12), three, notify), 2, "UserDeletedEngineEvent",
         "virtual QString UserDeletedEngineEvent[m_userId=12, m_deletedAttachmentIds.size()=3, m_usersToNotify={1,5,12}]"},
        {maker<UserPictureChangedEngineEvent>(qint64(12)), 4, "UserPictureChangedEngineEvent",
         withClass("UserPictureChangedEngineEvent", "m_userId=12")},
        {maker<UserPictureDeletedEngineEvent>(qint64(-3)), 5, "UserPictureDeletedEngineEvent",
         withClass("UserPictureDeletedEngineEvent", "m_userId=-3")},
        {maker<RoomCreatedEngineEvent>(qint64(30)), 6, "RoomCreatedEngineEvent",
         withClass("RoomCreatedEngineEvent", "m_roomId=30")},
        {maker<RoomUpdatedEngineEvent>(qint64(30)), 7, "RoomUpdatedEngineEvent",
         withClass("RoomUpdatedEngineEvent", "m_roomId=30")},
        {maker<RoomDeletedEngineEvent>(qint64(30), none, none), 8, "RoomDeletedEngineEvent",
         withClass("RoomDeletedEngineEvent", "m_roomId=30, m_deletedAttachmentIds.size()=0, m_usersToNotify={}")},
        {maker<RoomPictureUpdatedEngineEvent>(qint64(30)), 10, "RoomPictureUpdatedEngineEvent",
         withClass("RoomPictureUpdatedEngineEvent", "m_roomId=30")},
        {maker<RoomPictureDeletedEngineEvent>(qint64(30)), 11, "RoomPictureDeletedEngineEvent",
         withClass("RoomPictureDeletedEngineEvent", "m_roomId=30")},
        {maker<ChatHistoryClearedEngineEvent>(qint64(30), three, FlatSet<qint64>{9}), 12, "ChatHistoryClearedEngineEvent",
         withClass("ChatHistoryClearedEngineEvent", "m_roomId=30, m_deletedAttachmentIds.size()=3, m_usersToNotify={9}")},
        {maker<UserToRoomRelationCreatedEngineEvent>(qint64(12), qint64(30)), 13, "UserToRoomRelationCreatedEngineEvent",
         withClass("UserToRoomRelationCreatedEngineEvent", "m_userId=12, m_roomId=30")},
        {maker<UserToRoomRelationUpdatedEngineEvent>(qint64(12), qint64(30)), 14, "UserToRoomRelationUpdatedEngineEvent",
         withClass("UserToRoomRelationUpdatedEngineEvent", "m_userId=12, m_roomId=30")},
        {maker<UserToRoomRelationDeletedEngineEvent>(qint64(12), qint64(30), notify), 15,
         "UserToRoomRelationDeletedEngineEvent",
         withClass("UserToRoomRelationDeletedEngineEvent", "m_userId=12, m_roomId=30, m_usersToNotify={1,5,12}")},
        {maker<TextMessagesCreatedEngineEvent>(kTextMessages, true), 16, "TextMessagesCreatedEngineEvent",
         withClass("TextMessagesCreatedEngineEvent",
                   "m_textMessages=" + kTextMessages.toString() + ", m_isNewlyCreated=true")},
        {maker<TextMessagesUpdatedEngineEvent>(kTextMessages, TextMessageSet()), 17, "TextMessagesUpdatedEngineEvent",
         withClass("TextMessagesUpdatedEngineEvent", "m_textMessages=" + kTextMessages.toString()
                                                         + ", m_oldTextMessages=" + TextMessageSet().toString())},
        {maker<TextMessageDeletedEngineEvent>(kTextMessage), 18, "TextMessageDeletedEngineEvent",
         "TextMessageDeletedEngineEvent[]"},
        {maker<AttachmentCreatedEngineEvent>(kAttachment, false), 19, "AttachmentCreatedEngineEvent",
         "AttachmentCreatedEngineEvent[]"},
        {maker<AttachmentUpdatedEngineEvent>(kAttachment, kAttachment), 20, "AttachmentUpdatedEngineEvent",
         "AttachmentUpdatedEngineEvent[]"},
        {maker<AttachmentDeletedEngineEvent>(qint64(40), qint64(7)), 21, "AttachmentDeletedEngineEvent",
         "AttachmentDeletedEngineEvent[]"},
        {maker<AttachmentUploadTaskCreatedEngineEvent>(kUploadTask, kAttachment), 22,
         "AttachmentUploadTaskCreatedEngineEvent",
         withClass("AttachmentUploadTaskCreatedEngineEvent",
                   "m_attachmentUploadTask=" + kUploadTask.toString() + ", m_attachment=" + kAttachment.toString())},
        {maker<AttachmentUploadTaskUpdatedEngineEvent>(kUploadTask, kOldUploadTask), 23,
         "AttachmentUploadTaskUpdatedEngineEvent",
         withClass("AttachmentUploadTaskUpdatedEngineEvent", "m_attachmentUploadTask=" + kUploadTask.toString()
                                                                 + ", m_oldAttachmentUploadTask=" + kOldUploadTask.toString())},
        {maker<AttachmentUploadTaskDeletedEngineEvent>(kUploadTask), 24, "AttachmentUploadTaskDeletedEngineEvent",
         withClass("AttachmentUploadTaskDeletedEngineEvent", "m_deletedAttachmentUploadTask=" + kUploadTask.toString())},
        {maker<AttachmentDownloadTaskCreatedEngineEvent>(kDownloadTask, kAttachment), 25,
         "AttachmentDownloadTaskCreatedEngineEvent",
         withClass("AttachmentDownloadTaskCreatedEngineEvent",
                   "m_attachmentDownloadTask=" + kDownloadTask.toString() + ", m_attachment=" + kAttachment.toString())},
        {maker<AttachmentDownloadTaskUpdatedEngineEvent>(kDownloadTask, kOldDownloadTask), 26,
         "AttachmentDownloadTaskUpdatedEngineEvent",
         withClass("AttachmentDownloadTaskUpdatedEngineEvent",
                   "m_attachmentDownloadTask=" + kDownloadTask.toString()
                       + ", m_oldAttachmentDownloadTask=" + kOldDownloadTask.toString())},
        {maker<AttachmentDownloadTaskDeletedEngineEvent>(kDownloadTask), 27, "AttachmentDownloadTaskDeletedEngineEvent",
         withClass("AttachmentDownloadTaskDeletedEngineEvent",
                   "m_deletedAttachmentDownloadTask=" + kDownloadTask.toString())},
        {maker<LocalDataItemCreatedEngineEvent>(kLocalDataItem), 28, "LocalDataItemCreatedEngineEvent",
         withClass("LocalDataItemCreatedEngineEvent", "m_localDataItem=" + kLocalDataItem.toString())},
        {maker<LocalDataItemDeletedEngineEvent>(kLocalDataItem), 30, "LocalDataItemDeletedEngineEvent",
         withClass("LocalDataItemDeletedEngineEvent", "m_localDataItem=" + kLocalDataItem.toString())},
        {maker<ServerPropertyChangedEngineEvent>(kServerProperty, ServerProperty()), 31,
         "ServerPropertyChangedEngineEvent",
         withClass("ServerPropertyChangedEngineEvent", "m_serverProperty=" + kServerProperty.toString()
                                                           + ", m_oldServerProperty=" + ServerProperty().toString())},
        {maker<TextMessagesMarkedAsReadEngineEvent>(qint64(12)), 32, "TextMessagesMarkedAsReadEngineEvent",
         "TextMessagesMarkedAsReadEngineEvent[]"},
    };
}

}  // namespace

// Makes each event through its base class pointer, so type() and the virtual toString() are
// reached as they are by code that knows only EngineEvent.
TEST(EngineEventTest, TypeNameAndTextOfEveryClass)
{
    const std::vector<EventCase> cases = eventCases();
    // Guards against a row being lost or added unnoticed; ASSERT ends the test here if the count
    // is off.
    ASSERT_EQ(cases.size(), 30u);
    LogCapture log;
    for (const EventCase& c : cases) {
        // Adds the class name to any failure in this round, since the checks below are the same
        // lines for all rows.
        SCOPED_TRACE(c.name);
        const std::unique_ptr<EngineEvent> event = c.make();
        EXPECT_EQ(static_cast<int>(event->type().value()), c.type);
        EXPECT_EQ(event->type().name(), QLatin1String(c.name));
        EXPECT_EQ(event->toString(), c.text);
    }
    // An unknown type number would have logged a critical message when its name was asked for, so
    // an empty log confirms that each number was recognised.
    EXPECT_EQ(log.count(), 0);
}

// Covers the types that eventCases() has no row for, and values outside the enum. The former have
// proper names and log nothing; the latter fall back to their number as text.
TEST(EngineEventTest, ReservedAndUnknownTypeNames)
{
    LogCapture log;
    EXPECT_EQ(EngineEventType(EngineEventType::UserPictureCreated).name(), QStringLiteral("UserPictureCreatedEngineEvent"));
    EXPECT_EQ(EngineEventType(EngineEventType::RoomPictureCreated).name(), QStringLiteral("RoomPictureCreatedEngineEvent"));
    EXPECT_EQ(EngineEventType(EngineEventType::LocalDataItemUpdated).name(),
              QStringLiteral("LocalDataItemUpdatedEngineEvent"));
    EXPECT_EQ(log.count(), 0);

    // 33 is one above the highest number in the table and -1 lies below the lowest, so both ends
    // are tried.
    for (int number : {33, -1}) {
        SCOPED_TRACE(number);
        // Drops the message of the previous round; without this the list compared below would hold
        // two entries for -1.
        log.clear();
        // The cast forces a number with no matching case into the enum; for 33 the name is "33".
        EXPECT_EQ(EngineEventType(static_cast<EngineEventType::Value>(number)).name(), QString::number(number));
        // Compares the whole list, so exactly one critical message is accepted: for -1 it reads
        // "Unexpected m_value: -1".
        EXPECT_EQ(log.messages(QtCriticalMsg), QStringList{QStringLiteral("Unexpected m_value: %1").arg(number)});
    }
}

// Checks that an event held by value keeps its type and fields, first through direct copies and
// then through Qt's meta-type system. The first event was chosen with two ids and a set, so both
// plain and container fields are covered.
TEST(EngineEventTest, CopiesKeepTypeAndFields)
{
    const UserToRoomRelationDeletedEngineEvent original(12, 30, FlatSet<qint64>{1, 12});
    const UserToRoomRelationDeletedEngineEvent copy = original;
    UserToRoomRelationDeletedEngineEvent moved = UserToRoomRelationDeletedEngineEvent(original);
    // One object is const and the other is not, so their addresses differ in type; the casts give
    // the braced list the single element type it needs.
    for (const EngineEvent* event : {static_cast<const EngineEvent*>(&copy), static_cast<const EngineEvent*>(&moved)}) {
        EXPECT_EQ(event->type(), EngineEventType(EngineEventType::UserToRoomRelationDeleted));
        EXPECT_EQ(event->toString(), original.toString());
    }
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(copy.usersToNotify(), (FlatSet<qint64>{1, 12}));

    // The settings watcher passes this one on by a signal; a queued delivery copies it through its
    // meta-type.
    const ServerPropertyChangedEngineEvent changed(kServerProperty, ServerProperty());
    // Works because the event's header declares the class with Q_DECLARE_METATYPE.
    const QMetaType metaType = QMetaType::fromType<ServerPropertyChangedEngineEvent>();
    // ASSERT rather than EXPECT, as create() below could not give a usable object for an invalid
    // type.
    ASSERT_TRUE(metaType.isValid());
    // Copy-constructs a new event on the heap from the one passed in. A source is needed, since
    // the class has no default constructor.
    void* delivered = metaType.create(&changed);
    // create() returns an untyped pointer, so the cast has to name exactly the class that the
    // meta-type was made from.
    EXPECT_EQ(static_cast<ServerPropertyChangedEngineEvent*>(delivered)->serverProperty(), kServerProperty);
    // The caller owns what create() returned, and the same meta-type has to destroy it so that the
    // right destructor runs.
    metaType.destroy(delivered);
}
