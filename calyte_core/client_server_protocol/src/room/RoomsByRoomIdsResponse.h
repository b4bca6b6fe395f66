#pragma once

#include "MessageBody.h"
#include "NetworkMessageUtil.h"
#include "RoomSerializer.h"
#include "RoomSet.h"
#include "UserToRoomRelationSet.h"

namespace client_server_protocol::message_body::wire {

// A relation set in the relation list form; a list that does not decode makes the body bad.
struct UserToRoomRelationList
{
    static constexpr int width = 1;
    static void write(ArgList* args, const UserToRoomRelationSet& relations)
    {
        args->appendByteArray(client_server_protocol_impl::NetworkMessageUtil::toByteArray(relations.list()));
    }
    static bool read(ArgReader* reader, UserToRoomRelationSet* relations)
    {
        const QByteArray bytes = reader->nextByteArray();
        if (reader->hasError())
            return true;
        QList<UserToRoomRelation> list;
        if (!client_server_protocol_impl::NetworkMessageUtil::fromByteArray(bytes, &list))
            return false;
        *relations = UserToRoomRelationSet(list);
        return true;
    }
};

}  // namespace client_server_protocol::message_body::wire

namespace client_server_protocol {

// The rooms found and the memberships of those rooms. No error item and no error form.
class RoomsByRoomIdsResponse : public ResponseOf<RoomsByRoomIdsResponse, ErrorItem::Absent>
{
public:
    RoomsByRoomIdsResponse() = default;
    RoomsByRoomIdsResponse(int requestId, const RoomSet& rooms, const UserToRoomRelationSet& userToRoomRelations)
        : ResponseOf(requestId, ResponseError())
        , m_rooms(rooms)
        , m_userToRoomRelations(userToRoomRelations)
    {
    }

    const RoomSet& rooms() const { return m_rooms; }
    const UserToRoomRelationSet& userToRoomRelations() const { return m_userToRoomRelations; }

    static auto body()
    {
        return declareBody(CALYTE_ITEM_AS(Serialized<client_server_protocol_impl::RoomSerializer>, m_rooms),
                           CALYTE_ITEM_AS(UserToRoomRelationList, m_userToRoomRelations));
    }

private:
    RoomSet m_rooms;
    UserToRoomRelationSet m_userToRoomRelations;
};

}  // namespace client_server_protocol
