/*
 * Tells the generic ladder handlers how attachments are asked for and read: which message classes
 * belong to each rung and which engine call yields its data. The macro lines at the end join each
 * handler name with a generic handler and this struct. The struct holds no state; its functions
 * work only on the engine and request passed in.
 */
#include "AttachmentEngine.h"
#include "AttachmentIdToLastModifiedRequest.h"
#include "AttachmentIdToLastModifiedResponse.h"
#include "AttachmentPagesRequest.h"
#include "AttachmentPagesResponse.h"
#include "AttachmentSummaryChecksumsRequest.h"
#include "AttachmentSummaryChecksumsResponse.h"
#include "AttachmentsRequest.h"
#include "AttachmentsResponse.h"
#include "SyncLadderRequestHandlers.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// The attachment kind of the synchronisation ladder. The records rung is admitted per id by the
// permission table, so it selects by id alone.
struct AttachmentSyncLadder
{
    using SummaryChecksumsRequest = AttachmentSummaryChecksumsRequest;
    using SummaryChecksumsResponse = AttachmentSummaryChecksumsResponse;
    using PagesRequest = AttachmentPagesRequest;
    using PagesResponse = AttachmentPagesResponse;
    using IdToLastModifiedRequest = AttachmentIdToLastModifiedRequest;
    using IdToLastModifiedResponse = AttachmentIdToLastModifiedResponse;
    using EntitiesRequest = AttachmentsRequest;
    using EntitiesResponse = AttachmentsResponse;

    static constexpr PagesHashing pagesHashing = PagesHashing::InRequest;

    // These overloads give the page size one name for both requests, so that generic code need not
    // know the attachment-specific getter.
    static int perPage(const AttachmentSummaryChecksumsRequest& request) { return request.attachmentsPerPage(); }
    static int perPage(const AttachmentPagesRequest& request) { return request.attachmentsPerPage(); }
    // The reference must not be used after the request is gone.
    static const EntityIdRange& idRangeOf(const AttachmentIdToLastModifiedRequest& request)
    {
        return request.attachmentIdRange();
    }

    // The checksum is asked for with a page size, so compare two results for a room only if
    // perPage was the same.
    static QByteArray summaryChecksum(const Engine* engine, qint64 roomId, int perPage)
    {
        return engine->attachmentEngine()->attachmentsSummaryChecksum(roomId, perPage);
    }
    // Without a range the whole room is covered; the overload below is limited to the ids of its
    // range.
    static EntityIdToLastModifiedMap idToLastModifiedMap(const Engine* engine, qint64 roomId)
    {
        return engine->attachmentEngine()->attachmentIdToLastModifiedMap(roomId);
    }
    static EntityIdToLastModifiedMap idToLastModifiedMap(const Engine* engine, qint64 roomId,
                                                         const EntityIdRange& range)
    {
        return engine->attachmentEngine()->attachmentIdToLastModifiedMap(roomId, range);
    }
    // All that are found; the response writes those that fit one frame and the client asks again.
    static AttachmentSet entitiesOf(const Engine* engine, const AttachmentsRequest& request, qint64 /*userId*/)
    {
        // Ids without an attachment are left out, so the set can be smaller than the request:
        // asking for 5, 6 and 7 when 6 is deleted gives 5 and 7.
        return engine->attachmentEngine()->attachmentsByAttachmentIds(request.attachmentIds());
    }
};

// The first argument must match the handler name in the last column of AttachmentRows.h, which
// refers to it by that name.
CALYTE_SYNC_LADDER_HANDLER(AttachmentSummaryChecksumsRequestHandler, EntitySummaryChecksumsRequestHandler,
                           AttachmentSyncLadder)
CALYTE_SYNC_LADDER_HANDLER(AttachmentPagesRequestHandler, EntityPagesRequestHandler, AttachmentSyncLadder)
CALYTE_SYNC_LADDER_HANDLER(AttachmentIdToLastModifiedRequestHandler, EntityIdToLastModifiedRequestHandler,
                           AttachmentSyncLadder)
CALYTE_SYNC_LADDER_HANDLER(AttachmentsRequestHandler, EntitiesRequestHandler, AttachmentSyncLadder)

}  // namespace network_message_processor_impl
