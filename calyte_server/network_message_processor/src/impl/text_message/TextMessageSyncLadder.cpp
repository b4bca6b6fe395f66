/*
 * Fits text messages into the shared synchronisation handlers. The struct supplies the request and
 * response types, the accessors for page size and id range, and the reads from the text message
 * engine; the macro lines at the end pair it with one handler template per rung. It has static
 * members only and keeps no state, so every answer comes from the request and the engine. The
 * rungs go from one checksum per room, through pages and id to last-modified pairs, to the
 * messages themselves.
 */
#include "SyncLadderRequestHandlers.h"
#include "TextMessageEngine.h"
#include "TextMessageIdToLastModifiedRequest.h"
#include "TextMessageIdToLastModifiedResponse.h"
#include "TextMessagePagesRequest.h"
#include "TextMessagePagesResponse.h"
#include "TextMessageSummaryChecksumsRequest.h"
#include "TextMessageSummaryChecksumsResponse.h"
#include "TextMessagesRequest.h"
#include "TextMessagesResponse.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// The text-message kind of the synchronisation ladder. Its pages are hashed on the pool; its
// records rung needs no permission, so it selects only what the requester's rooms hold.
struct TextMessageSyncLadder
{
    using SummaryChecksumsRequest = TextMessageSummaryChecksumsRequest;
    using SummaryChecksumsResponse = TextMessageSummaryChecksumsResponse;
    using PagesRequest = TextMessagePagesRequest;
    using PagesResponse = TextMessagePagesResponse;
    using IdToLastModifiedRequest = TextMessageIdToLastModifiedRequest;
    using IdToLastModifiedResponse = TextMessageIdToLastModifiedResponse;
    using EntitiesRequest = TextMessagesRequest;
    using EntitiesResponse = TextMessagesResponse;

    static constexpr PagesHashing pagesHashing = PagesHashing::OnPool;

    // Overloaded on the request type, so shared code can call perPage(request) for both rungs
    // without knowing the text-message name of the getter. The size is handed on as the client
    // sent it.
    static int perPage(const TextMessageSummaryChecksumsRequest& request) { return request.textMessagesPerPage(); }
    static int perPage(const TextMessagePagesRequest& request) { return request.textMessagesPerPage(); }
    // The result is a reference, so it must not be used after the request is gone.
    static const EntityIdRange& idRangeOf(const TextMessageIdToLastModifiedRequest& request)
    {
        return request.textMessageIdRange();
    }

    static QByteArray summaryChecksum(const Engine* engine, qint64 roomId, int perPage)
    {
        return engine->textMessageEngine()->textMessageSummaryChecksum(roomId, perPage);
    }
    // Covers the whole room; the overload below narrows the same map to an id range.
    static EntityIdToLastModifiedMap idToLastModifiedMap(const Engine* engine, qint64 roomId)
    {
        return engine->textMessageEngine()->textMessageIdToLastModifiedMap(roomId);
    }
    static EntityIdToLastModifiedMap idToLastModifiedMap(const Engine* engine, qint64 roomId,
                                                         const EntityIdRange& range)
    {
        return engine->textMessageEngine()->textMessageIdToLastModifiedMap(roomId, range);
    }
    // Ids of other rooms are left out by the engine, without an error.
    static TextMessageSet entitiesOf(const Engine* engine, const TextMessagesRequest& request, qint64 userId)
    {
        // The result may hold fewer messages than the request has ids, so it cannot be matched to
        // them by position.
        return engine->textMessageEngine()->textMessagesByTextMessageIdsAndUserId(request.textMessageIds(), userId);
    }
};

CALYTE_SYNC_LADDER_HANDLER(TextMessageSummaryChecksumsRequestHandler, EntitySummaryChecksumsRequestHandler,
                           TextMessageSyncLadder)
CALYTE_SYNC_LADDER_HANDLER(TextMessagePagesRequestHandler, EntityPagesRequestHandler, TextMessageSyncLadder)
CALYTE_SYNC_LADDER_HANDLER(TextMessageIdToLastModifiedRequestHandler, EntityIdToLastModifiedRequestHandler,
                           TextMessageSyncLadder)
CALYTE_SYNC_LADDER_HANDLER(TextMessagesRequestHandler, EntitiesRequestHandler, TextMessageSyncLadder)

}  // namespace network_message_processor_impl
