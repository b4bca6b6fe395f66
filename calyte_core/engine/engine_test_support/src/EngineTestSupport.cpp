/*
 * Provides the fixture shared by the engine tests: an engine over a database in the fixture's own
 * directory, a recorder of its events, and small builders for users, rooms and relations. SetUp
 * opens storage, engine and recorder in that order and TearDown closes them. Rows are stored
 * through the DAOs and not the engine, so seeding leaves no recorded events.
 */
#include "EngineTestSupport.h"

#include "DaoImplNeeds.h"
#include "EngineImpl.h"
#include "SQLiteDatabase.h"
#include "StorageCache.h"
#include "StorageImpl.h"

#include <QDir>
#include <sqlite3.h>

namespace engine_test {

Storage* createFixtureStorage(const QString& directory)
{
    // The name is fixed, so opening the same directory again finds the rows stored earlier.
    const QString databaseFilePathName = QDir(directory).filePath(QStringLiteral("calyte_server_database_v9.db"));
    return StorageCache::createImpl(new storage_impl::StorageImpl(databaseFilePathName, nullptr), nullptr);
}

EngineEventRecorder::EngineEventRecorder(Engine* engine)
{
    // Events raised before the recorder is constructed are not seen.
    connect(engine, &Engine::engineEvent, this, &EngineEventRecorder::record);
}

QList<EngineEventType> EngineEventRecorder::types() const
{
    QList<EngineEventType> types;
    for (const Entry& entry : m_entries)
        types.append(entry.type);
    return types;
}

QStringList EngineEventRecorder::texts() const
{
    QStringList texts;
    for (const Entry& entry : m_entries)
        texts.append(entry.text);
    return texts;
}

void EngineEventRecorder::record(const EngineEvent& event)
{
    // The event is only a reference valid during the signal, so its type and text are copied out
    // at once.
    m_entries.append({event.type(), event.toString()});
}

User testUser(qint64 userId)
{
    // The name follows from the id and the times are constant, so two users built for the same id
    // have equal texts and can be compared with what was stored.
    return User(userId, QStringLiteral("user%1").arg(userId), QStringLiteral("hash"), UserStatus::Active, false,
                UserProperties(), 10, 20);
}

Room testRoom(qint64 roomId)
{
    return Room(roomId, RoomType::Public, QStringLiteral("room%1").arg(roomId), RoomProperties(), 10, 20);
}

UserToRoomRelation testRelation(qint64 userId, qint64 roomId, bool isModerator)
{
    UserToRoomRelationProperties properties;
    properties.setModerator(isModerator);
    return UserToRoomRelation(userId, roomId, properties);
}

void EngineTest::SetUp()
{
    // A failed assertion returns from here, so nothing is opened without a usable directory.
    ASSERT_TRUE(m_dir.isValid());
    open();
}

void EngineTest::TearDown()
{
    close();
}

int EngineTest::databaseChangeCount() const
{
    // The database storage is the fixture storage itself or the storage it wraps.
    auto* databaseStorage = qobject_cast<storage_impl::StorageImpl*>(m_storage);
    if (databaseStorage == nullptr)
        databaseStorage = m_storage->findChild<storage_impl::StorageImpl*>();
    // Counts the rows inserted, updated or deleted since the connection was opened. Only the
    // difference between two calls means something, and reopening starts a new count.
    return sqlite3_total_changes(databaseStorage->daoImplNeeds()->database()->connection());
}

void EngineTest::reopen()
{
    // The directory outlives the close, so stored rows remain while the engine and the recorder
    // start afresh. Pointers taken from the old engine or storage must not be used afterwards.
    close();
    open();
}

void EngineTest::storeUsers(const QList<qint64>& userIds)
{
    for (qint64 userId : userIds)
        m_storage->userDao()->insertOrReplaceUser(testUser(userId));
}

void EngineTest::storeRooms(const QList<qint64>& roomIds)
{
    for (qint64 roomId : roomIds)
        m_storage->roomDao()->insertOrReplaceRoom(testRoom(roomId));
}

void EngineTest::storeRelation(qint64 userId, qint64 roomId, bool isModerator)
{
    m_storage->userToRoomRelationDao()->insertOrReplaceUserToRoomRelation(testRelation(userId, roomId, isModerator));
}

void EngineTest::open()
{
    m_storage = createFixtureStorage(m_dir.path());
    m_engine = std::make_unique<engine_impl::EngineImpl>(m_storage, nullptr);
    // Last, because it connects to the engine.
    m_recorder = std::make_unique<EngineEventRecorder>(m_engine.get());
}

void EngineTest::close()
{
    // The reverse of opening: the recorder goes before the engine it listens to. The storage
    // pointer is only cleared here and stays null until the next open.
    m_recorder.reset();
    m_engine.reset();
    m_storage = nullptr;
}

}  // namespace engine_test
