#pragma once

#include "Engine.h"
#include "EngineEvent.h"
#include "EngineEventType.h"
#include "Room.h"
#include "Storage.h"
#include "TestUtil.h"
#include "User.h"
#include "UserToRoomRelation.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace engine_test {

// The storage of the engine tests, as the server builds it: the caching storage over a database
// file in the directory.
Storage* createFixtureStorage(const QString& directory);

// Keeps the type and the text of every event the engine emits, in emission order.
class EngineEventRecorder : public QObject
{
    Q_OBJECT

public:
    struct Entry
    {
        EngineEventType type;
        QString text;
    };

    explicit EngineEventRecorder(Engine* engine);

    const QList<Entry>& entries() const { return m_entries; }
    QList<EngineEventType> types() const;
    QStringList texts() const;
    qsizetype count() const { return m_entries.size(); }
    void clear() { m_entries.clear(); }

private:
    void record(const EngineEvent& event);

    QList<Entry> m_entries;
};

// A user, a room and a membership with fixed other fields.
User testUser(qint64 userId);
Room testRoom(qint64 roomId);
UserToRoomRelation testRelation(qint64 userId, qint64 roomId, bool isModerator = false);

// A fresh engine over a fresh storage in a temporary directory, with a recorder connected first.
class EngineTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    Engine* engine() const { return m_engine.get(); }
    Storage* storage() const { return m_storage; }
    EngineEventRecorder* recorder() const { return m_recorder.get(); }
    QString directory() const { return m_dir.path(); }

    // Rows inserted, changed or deleted in the database file so far (SQLite's total changes).
    int databaseChangeCount() const;

    // Deletes the engine with its storage and builds both again over the same database file.
    void reopen();

    // Rows written straight through the DAOs, without events, for the rows a test needs around
    // the engine under test.
    void storeUsers(const QList<qint64>& userIds);
    void storeRooms(const QList<qint64>& roomIds);
    void storeRelation(qint64 userId, qint64 roomId, bool isModerator = false);

    test_support::TempDir m_dir;
    std::unique_ptr<Engine> m_engine;
    Storage* m_storage = nullptr;
    std::unique_ptr<EngineEventRecorder> m_recorder;

private:
    void open();
    void close();
};

}  // namespace engine_test
