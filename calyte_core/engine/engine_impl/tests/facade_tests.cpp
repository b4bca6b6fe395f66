/*
 * Exercises the engine as a whole: the child engines it owns, the one signal that carries their
 * events, the lifetime of its storage and the texts of the error messages. A call goes in through
 * a child engine and its event comes out of engineEvent, where the fixture's recorder and the
 * lambdas of a test listen side by side. Delivery happens inside the call, so the recorded strings
 * show connection order and nesting. User and room rows are stored before a relation refers to
 * them. The error text test stands apart and needs no engine.
 */
#include "EngineError.h"
#include "EngineTestSupport.h"
#include "LogCapture.h"
#include "SmtpServerOptions.h"

#include <QPointer>
#include <QStringList>
#include <gtest/gtest.h>

using engine_test::EngineTest;
using engine_test::testRelation;

namespace {

class EngineFacadeTest : public EngineTest
{
protected:
    // The order of this list matters: the first test compares it with the order of the engine's
    // QObject children, so a new accessor belongs at the place where its engine is created.
    QList<QObject*> accessorObjects()
    {
        Engine* e = engine();
        return {e->userEngine(),
                e->userPictureEngine(),
                e->roomEngine(),
                e->roomPictureEngine(),
                e->userToRoomRelationEngine(),
                e->textMessageEngine(),
                e->attachmentEngine(),
                e->attachmentUploadTaskEngine(),
                e->attachmentDownloadTaskEngine(),
                e->localDataItemEngine(),
                e->serverPropertyEngine(),
                e->userSessionSnapshotEngine()};
    }

    // What the built engines answer, as one text.
    QString answers()
    {
        QStringList parts;
        parts << engine()->userToRoomRelationEngine()->allUserToRoomRelations().toString();
        parts << engine()->serverPropertyEngine()->smtpServerOptions().toString();
        parts << QString::fromLatin1(engine()->serverPropertyEngine()->serverId().toHex());
        // The limit of -1 below asks for the whole queue, so a lost or added item changes the
        // text.
        const LocalDataItemDataType readTimes = LocalDataItemDataType::TextMessagesReadTimestamps;
        for (const LocalDataItem& item : engine()->localDataItemEngine()->localDataItemsByDataType(readTimes, -1))
            parts << item.toString();
        return parts.join(QLatin1Char('\n'));
    }
};

}  // namespace

TEST_F(EngineFacadeTest, TwelveEnginesCreatedInOrderAfterTheStorage)
{
    const QList<QObject*> engines = accessorObjects();
    ASSERT_EQ(engines.size(), 12);
    EXPECT_FALSE(engines.contains(nullptr));
    // A second round of calls must return the same pointers, which rules out accessors that build
    // a new object each time.
    EXPECT_EQ(accessorObjects(), engines);
    // QObject keeps children in the order they were added, so the storage in front shows that it
    // was created before the engines that work on it.
    QList<QObject*> expectedChildren{storage()};
    expectedChildren += engines;
    EXPECT_EQ(engine()->children(), expectedChildren);
    EXPECT_EQ(engine()->databaseFilePathName(), m_dir.filePath(QStringLiteral("calyte_server_database_v9.db")));
}

TEST_F(EngineFacadeTest, EveryListenerHearsEachEventOnceInConnectionOrder)
{
    storeUsers({1});
    storeRooms({2});
    QObject context;
    QStringList calls;
    // The context object ties the connections to this scope: when it is destroyed they end, and no
    // lambda can run with a dangling reference to calls.
    QObject::connect(engine(), &Engine::engineEvent, &context,
                     [&](const EngineEvent& event) { calls << QStringLiteral("first ") + event.type().name(); });
    QObject::connect(engine(), &Engine::engineEvent, &context,
                     [&](const EngineEvent& event) { calls << QStringLiteral("second ") + event.type().name(); });

    // Three calls to three different child engines, each expected to cause one event. With two
    // listeners that makes six entries, in pairs of first and second.
    engine()->userToRoomRelationEngine()->createUserToRoomRelation(testRelation(1, 2));
    engine()->localDataItemEngine()->scheduleSendingTextMessagesReadTimestampsToServer(FlatSet<qint64>{5}, 100);
    engine()->serverPropertyEngine()->resetServerId();

    EXPECT_EQ(calls, (QStringList{QStringLiteral("first UserToRoomRelationCreatedEngineEvent"),
                                  QStringLiteral("second UserToRoomRelationCreatedEngineEvent"),
                                  QStringLiteral("first LocalDataItemCreatedEngineEvent"),
                                  QStringLiteral("second LocalDataItemCreatedEngineEvent"),
                                  QStringLiteral("first ServerPropertyChangedEngineEvent"),
                                  QStringLiteral("second ServerPropertyChangedEngineEvent")}));
    EXPECT_EQ(recorder()->texts().first(),
              QStringLiteral("virtual QString UserToRoomRelationCreatedEngineEvent[m_userId=1, m_roomId=2]"));
    // The recorder is a third listener and counts three events, so adding listeners does not
    // multiply the events themselves.
    EXPECT_EQ(recorder()->count(), 3);
}

TEST_F(EngineFacadeTest, EventsOfAListenersOwnCallsArriveInsideIt)
{
    storeUsers({1});
    storeRooms({2});
    QObject context;
    QStringList calls;
    QObject::connect(engine(), &Engine::engineEvent, &context, [&](const EngineEvent& event) {
        calls << QStringLiteral("A ") + event.type().name();
        // The check on the type stops the recursion: resetServerId raises ServerPropertyChanged,
        // which enters this lambda again, and without the check that inner run would reset the id
        // once more, without end.
        if (event.type() == EngineEventType::UserToRoomRelationCreated) {
            engine()->serverPropertyEngine()->resetServerId();
            calls << QStringLiteral("A returns");
        }
    });
    QObject::connect(engine(), &Engine::engineEvent, &context,
                     [&](const EngineEvent& event) { calls << QStringLiteral("B ") + event.type().name(); });

    engine()->userToRoomRelationEngine()->createUserToRoomRelation(testRelation(1, 2));

    // The inner event reaches A and B before resetServerId returns, so B hears
    // ServerPropertyChanged before the relation event that caused it. A queued delivery would put
    // both relation entries first and "A returns" ahead of the inner event.
    EXPECT_EQ(calls, (QStringList{QStringLiteral("A UserToRoomRelationCreatedEngineEvent"),
                                  QStringLiteral("A ServerPropertyChangedEngineEvent"),
                                  QStringLiteral("B ServerPropertyChangedEngineEvent"), QStringLiteral("A returns"),
                                  QStringLiteral("B UserToRoomRelationCreatedEngineEvent")}));
    // The recorder connected first, so it heard the outer event before the inner one.
    EXPECT_EQ(recorder()->types(), (QList<EngineEventType>{EngineEventType::UserToRoomRelationCreated,
                                                           EngineEventType::ServerPropertyChanged}));
}

TEST_F(EngineFacadeTest, ClearingTheStorageCacheChangesNoAnswer)
{
    storeUsers({1, 2});
    storeRooms({3});
    // One relation with the extra flag and one without, so that the comparison also covers a value
    // that differs from the default.
    engine()->userToRoomRelationEngine()->createUserToRoomRelation(testRelation(1, 3, true));
    engine()->userToRoomRelationEngine()->createUserToRoomRelation(testRelation(2, 3));
    engine()->serverPropertyEngine()->setSmtpServerOptions(SmtpServerOptions(
        QStringLiteral("mail.example.org"), 465, QStringLiteral("bot"), QStringLiteral("secret"),
        QStringLiteral("bot@example.org"), QStringLiteral("Bot"), true, false));
    engine()->localDataItemEngine()->scheduleSendingTextMessagesReadTimestampsToServer(FlatSet<qint64>{7, 8}, 100);
    // Both values are taken after the last write and before the clearing, so a difference can come
    // only from clearStorageCache or from reading the data again.
    const QString before = answers();
    const qsizetype events = recorder()->count();

    engine()->clearStorageCache();

    EXPECT_EQ(answers(), before);
    // Clearing is invisible to listeners as well: it raises no event.
    EXPECT_EQ(recorder()->count(), events);
}

TEST_F(EngineFacadeTest, DeletingTheEngineDeletesItsStorage)
{
    // QPointer turns null when its QObject is destroyed. It has to be set while the engine is
    // alive, since storage() cannot be asked afterwards.
    const QPointer<Storage> storageGuard(storage());
    // The recorder goes first because it listens to the engine, which is deleted on the next line.
    m_recorder.reset();
    m_engine.reset();
    EXPECT_TRUE(storageGuard.isNull());
}

TEST_F(EngineFacadeTest, TestProcessIsServerSide)
{
    EXPECT_TRUE(Engine::isServerSide());
    EXPECT_FALSE(Engine::isClientSide());
}

TEST(EngineErrorTest, Texts)
{
    // The ids include negative numbers, zero and both ends of the 64-bit range, so a text that
    // narrowed an id to 32 bits would fail. The smallest value is written as a subtraction because
    // 9223372036854775808 does not fit a signed 64-bit literal.
    const QList<QPair<QString, QString>> cases{
        {EngineError::msgUserToRoomRelationNotFound(-4, 1200000),
         QStringLiteral("UserToRoomRelation not found by userId=-4 and roomId=1200000.")},
        {EngineError::msgUserNotFoundByUserId(-1), QStringLiteral("User not found by userId=-1.")},
        {EngineError::msgRoomNotFoundByRoomId(0), QStringLiteral("Room not found by roomId=0.")},
        {EngineError::msgAttachmentNotFoundByAttachmentId(-9223372036854775807LL - 1),
         QStringLiteral("Attachment not found by attachmentId=-9223372036854775808.")},
        {EngineError::msgTextMessageNotFoundByTextMessageId(42),
         QStringLiteral("TextMessage not found by textMessageId=42.")},
        {EngineError::msgTopLevelTextMessageExpectedByTextMessageId(-42),
         QStringLiteral("Top level TextMessage expected by textMessageId=-42.")},
        {EngineError::msgTextMessageAlreadyExistsWithTextMessageId(9223372036854775807LL),
         QStringLiteral("TextMessage already exists with textMessageId=9223372036854775807.")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.first, c.second);
}
