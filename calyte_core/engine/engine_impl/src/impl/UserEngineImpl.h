#pragma once

#include "EngineEvent.h"
#include "UserEngine.h"

class Engine;
class Storage;

namespace engine_impl {

// Stand-in until the user engine is built: every operation logs at critical level and
// returns the empty value.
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

signals:
    void engineEvent(const EngineEvent& event);

private:
    [[maybe_unused]] Storage* m_storage;
    [[maybe_unused]] Engine* m_engine;
};

}  // namespace engine_impl
