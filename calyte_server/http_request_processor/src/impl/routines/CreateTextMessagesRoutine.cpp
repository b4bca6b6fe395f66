/*
 * Works through the rooms by alternating two steps: a message routine, then, if there are files,
 * an attachments routine for the new message. The finished signal of a step leads to the next,
 * while an error goes to reportError and starts nothing more.
 */
#include "CreateTextMessagesRoutine.h"

#include "CreateAttachmentsRoutine.h"
#include "CreateTextMessageRoutine.h"

namespace http_request_processor_impl {

CreateTextMessagesRoutine::CreateTextMessagesRoutine(CalyteHttpRequestContext* context, const QList<qint64>& roomIds,
                                                     const QString& text, const AttachmentInfoList& list)
    : NativeRequestRoutine(context, Lifetime::OutlivesExchange)
    , m_roomIds(roomIds)
    , m_text(text)
    , m_list(list)
{
}

void CreateTextMessagesRoutine::startAndDeleteLater()
{
    startNextRoom();
}

// For rooms 7 and 9 and two files the order is message in 7, its two attachments, message in 9,
// its two attachments.
void CreateTextMessagesRoutine::startNextRoom()
{
    if (m_nextIndex >= m_roomIds.size()) {
        reportFinished();
        return;
    }
    const qint64 roomId = m_roomIds.at(m_nextIndex++);
    auto* routine = new CreateTextMessageRoutine(this, roomId, m_text);
    connect(routine, &NativeRequestRoutine::errorOccured, this, &CreateTextMessagesRoutine::reportError);
    // The id exists only after the creation, so it is read in the slot, while the sender is still
    // there.
    connect(routine, &NativeRequestRoutine::finished, this,
            [this, routine, roomId] { onTextMessageCreated(roomId, routine->textMessageId()); });
    routine->startAndDeleteLater();
}

void CreateTextMessagesRoutine::onTextMessageCreated(qint64 roomId, qint64 textMessageId)
{
    if (m_list.isEmpty()) {
        startNextRoom();
        return;
    }
    auto* routine = new CreateAttachmentsRoutine(this, roomId, textMessageId, m_list);
    connect(routine, &NativeRequestRoutine::errorOccured, this, &CreateTextMessagesRoutine::reportError);
    connect(routine, &NativeRequestRoutine::finished, this, &CreateTextMessagesRoutine::startNextRoom);
    routine->startAndDeleteLater();
}

}  // namespace http_request_processor_impl
