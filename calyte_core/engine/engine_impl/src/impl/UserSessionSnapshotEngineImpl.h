/*
 * Declares the engine for stored user session snapshots; it holds only pointers, so the snapshots
 * themselves live in the storage.
 */
#pragma once

#include "EngineEvent.h"
#include "UserSessionSnapshotEngine.h"

class Engine;
class Storage;

namespace engine_impl {

class UserSessionSnapshotEngineImpl final : public UserSessionSnapshotEngine
{
    Q_OBJECT

public:
    UserSessionSnapshotEngineImpl(Storage* storage, Engine* engine);

    // Reading consumes: the stored snapshots are deleted as they are handed out, so the caller
    // holds the remaining copy.
    QList<UserSessionSnapshot> takeAllUserSessionSnapshots() override;
    void syncUserSessionSnapshots(const QList<UserSessionSnapshot>& snapshots) override;
    void setUserSessionSnapshot(const UserSessionSnapshot& snapshot) override;
    void deleteUserSessionSnapshotByUserSessionId(const QByteArray& userSessionId) override;

signals:
    void engineEvent(const EngineEvent& event);

private:
    Storage* m_storage;
    [[maybe_unused]] Engine* m_engine;
};

}  // namespace engine_impl
