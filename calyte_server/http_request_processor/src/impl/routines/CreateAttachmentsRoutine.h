#pragma once

#include "AttachmentInfoList.h"
#include "NativeRequestRoutine.h"

namespace http_request_processor_impl {

// Creates the attachments of a message one at a time, in list order; the first error ends it.
class CreateAttachmentsRoutine : public NativeRequestRoutine
{
    Q_OBJECT

public:
    CreateAttachmentsRoutine(CalyteHttpRequestContext* context, qint64 roomId, qint64 textMessageId,
                             const AttachmentInfoList& list);
    CreateAttachmentsRoutine(const NativeRequestRoutine* owner, qint64 roomId, qint64 textMessageId,
                             const AttachmentInfoList& list);

    void startAndDeleteLater() override;

private:
    void startNext();

    const qint64 m_roomId;
    const qint64 m_textMessageId;
    const AttachmentInfoList m_list;
    int m_nextIndex = 0;
};

}  // namespace http_request_processor_impl
