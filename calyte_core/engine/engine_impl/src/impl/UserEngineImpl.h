#pragma once

#include "EngineEvent.h"
#include "UserEngine.h"

class Engine;
class Storage;

namespace engine_impl {

// User accounts. Deleting a user cascades over the user's attachments, transfer tasks, messages,
// private rooms, memberships, picture and stored session snapshots; putting a user into
// DeletionInProgress starts that deletion a second later.
class UserEngineImpl final : public UserEngine
{
    Q_OBJECT

public:
    UserEngineImpl(Storage* storage, Engine* engine);

    qint64 nextUserId() override;
    void createUser(const User& user) override;
    void updateUser(const User& user) override;
    void deleteUserByUserId(qint64 userId) override;
    UserSet allUsers() const override;
    User findUserByUserId(qint64 userId) const override;
    User findUserByUserName(const QString& userName) const override;
    User findUserByEmailAddress(const QString& emailAddress) const override;
    UserSet usersByUserIds(const FlatSet<qint64>& userIds) const override;
    UserSet usersByRoomId(qint64 roomId) const override;
    FlatSet<qint64> userIdsByRoomId(qint64 roomId) const override;
    FlatSet<qint64> usersToNotifyAboutUserEvent(qint64 userId) const override;

    static constexpr int kDeferredDeletionDelayMs = 1000;

signals:
    void engineEvent(const EngineEvent& event);

private:
    void scheduleDeletion(qint64 userId);
    void runScheduledDeletion(qint64 userId);
    void deleteUserSessionSnapshots(qint64 userId);

    Storage* m_storage;
    Engine* m_engine;
};

}  // namespace engine_impl
