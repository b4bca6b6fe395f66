/*
 * Runs one CreateAttachmentRoutine per list entry, each later one started by the finished signal
 * of the one before. Both constructors lead to the same chain; an error is passed on and starts no
 * further entry.
 */
#include "CreateAttachmentsRoutine.h"

#include "CreateAttachmentRoutine.h"

namespace http_request_processor_impl {

CreateAttachmentsRoutine::CreateAttachmentsRoutine(CalyteHttpRequestContext* context, qint64 roomId,
                                                   qint64 textMessageId, const AttachmentInfoList& list)
    : NativeRequestRoutine(context, Lifetime::OutlivesExchange)
    , m_roomId(roomId)
    , m_textMessageId(textMessageId)
    , m_list(list)
{
}

CreateAttachmentsRoutine::CreateAttachmentsRoutine(const NativeRequestRoutine* owner, qint64 roomId,
                                                   qint64 textMessageId, const AttachmentInfoList& list)
    : NativeRequestRoutine(owner)
    , m_roomId(roomId)
    , m_textMessageId(textMessageId)
    , m_list(list)
{
}

void CreateAttachmentsRoutine::startAndDeleteLater()
{
    startNext();
}

void CreateAttachmentsRoutine::startNext()
{
    // Also the way out for an empty list, which finishes at once.
    if (m_nextIndex >= m_list.size()) {
        reportFinished();
        return;
    }
    // The index moves on before the start, so a routine that finishes during its own start meets
    // the next entry.
    auto* routine = new CreateAttachmentRoutine(this, m_roomId, m_textMessageId, m_list.at(m_nextIndex++));
    connect(routine, &NativeRequestRoutine::errorOccured, this, &CreateAttachmentsRoutine::reportError);
    connect(routine, &NativeRequestRoutine::finished, this, &CreateAttachmentsRoutine::startNext);
    routine->startAndDeleteLater();
}

}  // namespace http_request_processor_impl
