/*
 * Declares the room engine: it creates, updates, deletes and looks up rooms, working with Storage
 * and the wider Engine, and reports through the engineEvent signal. Lookups are const, while
 * drawing the next room id and the calls that change rooms are not.
 */
#pragma once

#include "EngineEvent.h"
#include "RoomEngine.h"

class Engine;
class Storage;

namespace engine_impl {

// Rooms with their initial memberships; deleting a room or clearing its history cascades over
// its pictures, transfer tasks, attachments, messages and memberships.
class RoomEngineImpl final : public RoomEngine
{
    Q_OBJECT

public:
    RoomEngineImpl(Storage* storage, Engine* engine);

    qint64 nextRoomId() override;
    void createRoom(const Room& room, const UserToRoomRelationSet& relations) override;
    void createPrivateRoom(qint64 userId, qint64 otherUserId) override;
    void updateRoom(const Room& room) override;
    void deleteRoomByRoomId(qint64 roomId) override;
    void clearChatHistory(qint64 roomId, const TimeRange& range) override;
    Room findRoomByRoomId(qint64 roomId) const override;
    Room findPrivateRoomByUserIds(qint64 userId, qint64 otherUserId) const override;
    RoomSet roomsByRoomIds(const FlatSet<qint64>& roomIds) const override;
    RoomSet roomsByUserId(qint64 userId) const override;
    RoomSet roomsByUserIdAndRoomType(qint64 userId, const RoomType& roomType) const override;
    FlatSet<qint64> roomIdsByUserIdAndRoomType(qint64 userId, const RoomType& roomType) const override;
    RoomSet allRooms() const override;
    bool isUserInRoom(qint64 userId, qint64 roomId) const override;

signals:
    void engineEvent(const EngineEvent& event);

private:
    bool isCreatable(const Room& room, const UserToRoomRelationSet& relations) const;
    // Const although it deletes: only the pointers held here stay unchanged, while the storage
    // behind them can still be written.
    void deleteTransferTasks(const FlatSet<qint64>& attachmentIds) const;

    // Both are plain pointers and the class declares no destructor, so it frees neither; they must
    // outlive the calls made here.
    Storage* m_storage;
    Engine* m_engine;
};

}  // namespace engine_impl
