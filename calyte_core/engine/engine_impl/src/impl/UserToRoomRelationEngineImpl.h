/*
 * Declares the engine that answers which users are in which rooms and that creates, updates and
 * deletes those relations. The queries are const while the engineEvent signal is not, so the
 * changing methods are the ones that can emit it.
 */
#pragma once

#include "EngineEvent.h"
#include "UserToRoomRelationEngine.h"

class Engine;
class Storage;

namespace engine_impl {

class UserToRoomRelationEngineImpl final : public UserToRoomRelationEngine
{
    Q_OBJECT

public:
    UserToRoomRelationEngineImpl(Storage* storage, Engine* engine);

    void createUserToRoomRelation(const UserToRoomRelation& relation) override;
    void updateUserToRoomRelation(const UserToRoomRelation& relation) override;
    void deleteUserToRoomRelationsByUserId(qint64 userId) override;
    void deleteUserToRoomRelationsByRoomId(qint64 roomId) override;
    void deleteUserToRoomRelationByUserIdAndRoomId(qint64 userId, qint64 roomId) override;
    FlatSet<qint64> roomIdsByUserId(qint64 userId) const override;
    FlatSet<qint64> userIdsByRoomId(qint64 roomId) const override;
    FlatSet<qint64> userIdsByMutualRooms(qint64 userId) const override;
    UserToRoomRelation findUserToRoomRelationByUserIdAndRoomId(qint64 userId, qint64 roomId) const override;
    UserToRoomRelationSet userToRoomRelationsByRoomIds(const FlatSet<qint64>& roomIds) const override;
    UserToRoomRelationSet userToRoomRelationsByUserId(qint64 userId) const override;
    UserToRoomRelationSet userToRoomRelationsByRoomId(qint64 roomId) const override;
    FlatSet<qint64> moderatorUserIdsByRoomId(qint64 roomId) const override;
    UserToRoomRelationSet allUserToRoomRelations() const override;

signals:
    // The event is passed as a reference to its base class. Listeners that downcast it need a
    // direct connection, because a queued one would copy the base part and lose the rest.
    void engineEvent(const EngineEvent& event);

private:
    Storage* m_storage;
    [[maybe_unused]] Engine* m_engine;
};

}  // namespace engine_impl
