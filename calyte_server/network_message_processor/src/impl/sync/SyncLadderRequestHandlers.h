#pragma once

#include "CalyteServer.h"
#include "Engine.h"
#include "EntityPagesTask.h"
#include "RequestHandlerOf.h"
#include "UserToRoomRelationEngine.h"

#include <QByteArray>
#include <QMap>
#include <QThreadPool>

namespace network_message_processor_impl {

// The rungs by which a client synchronises the records of one kind (text messages, attachments):
// summary checksums of its rooms, the pages of one room, the last-modified times of an id range,
// the records themselves. Ladder names the kind: its request and response classes and its reads
// of the engine.

// Where the pages of a room are cut and hashed.
enum class PagesHashing {
    // In the request, on the main thread: the answer keeps its place among the connection's answers.
    InRequest,
    // On the global thread pool, from a copy of the map read on the main thread: the answer follows
    // when the task is done, behind what the connection was answered meanwhile.
    OnPool,
};

// One summary checksum over the pages of each room of the requester. Needs no permission.
template <typename Ladder>
class EntitySummaryChecksumsRequestHandler : public RequestHandlerOf<typename Ladder::SummaryChecksumsRequest>
{
public:
    using RequestHandlerOf<typename Ladder::SummaryChecksumsRequest>::RequestHandlerOf;

    client_server_protocol::Response* handle() override
    {
        const Engine* engine = this->server()->engine();
        QMap<qint64, QByteArray> checksumByRoomId;
        for (qint64 roomId : engine->userToRoomRelationEngine()->roomIdsByUserId(this->userId()))
            checksumByRoomId.insert(roomId,
                                    Ladder::summaryChecksum(engine, roomId, Ladder::perPage(this->m_request)));
        return new typename Ladder::SummaryChecksumsResponse(this->m_request.requestId(), checksumByRoomId);
    }
};

// The checksummed pages of one room. The map is read on the main thread; Ladder::pagesHashing
// says where it is cut and hashed.
template <typename Ladder>
class EntityPagesRequestHandler : public RequestHandlerOf<typename Ladder::PagesRequest>
{
public:
    using RequestHandlerOf<typename Ladder::PagesRequest>::RequestHandlerOf;

    void startAndDeleteLater() override
    {
        const EntityIdToLastModifiedMap map =
            Ladder::idToLastModifiedMap(this->server()->engine(), this->m_request.roomId());
        const int perPage = Ladder::perPage(this->m_request);
        if constexpr (Ladder::pagesHashing == PagesHashing::InRequest) {
            this->finalize(responseOf(map.paginate(perPage)));
        } else {
            auto* task = new EntityPagesTask(map, perPage);
            // The task lives on this thread and emits from a pool thread: finalize runs queued here.
            QObject::connect(task, &EntityPagesTask::done, this,
                             [this](const EntityPageList& pages) { this->finalize(responseOf(pages)); });
            QThreadPool::globalInstance()->start(task, 0);
        }
    }

private:
    client_server_protocol::Response* responseOf(const EntityPageList& pages) const
    {
        return new typename Ladder::PagesResponse(this->m_request.requestId(), this->m_request.roomId(), pages);
    }
};

// The last-modified times of one room's records in an id range, both ends included.
template <typename Ladder>
class EntityIdToLastModifiedRequestHandler : public RequestHandlerOf<typename Ladder::IdToLastModifiedRequest>
{
public:
    using RequestHandlerOf<typename Ladder::IdToLastModifiedRequest>::RequestHandlerOf;

    client_server_protocol::Response* handle() override
    {
        const EntityIdRange& range = Ladder::idRangeOf(this->m_request);
        return new typename Ladder::IdToLastModifiedResponse(
            this->m_request.requestId(), this->m_request.roomId(), range,
            Ladder::idToLastModifiedMap(this->server()->engine(), this->m_request.roomId(), range));
    }
};

// The records of the ids asked for, as Ladder::entitiesOf selects them for the requester.
template <typename Ladder>
class EntitiesRequestHandler : public RequestHandlerOf<typename Ladder::EntitiesRequest>
{
public:
    using RequestHandlerOf<typename Ladder::EntitiesRequest>::RequestHandlerOf;

    client_server_protocol::Response* handle() override
    {
        return new typename Ladder::EntitiesResponse(
            this->m_request.requestId(),
            Ladder::entitiesOf(this->server()->engine(), this->m_request, this->userId()));
    }
};

// A kind's handler of one rung, a class of its own so that the request table can name it.
#define CALYTE_SYNC_LADDER_HANDLER(Handler, Rung, Ladder) \
    class Handler : public Rung<Ladder>                   \
    {                                                     \
    public:                                               \
        using Rung::Rung;                                 \
    };                                                    \
    CALYTE_REQUEST_HANDLER(Handler)

}  // namespace network_message_processor_impl
