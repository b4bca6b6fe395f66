#pragma once

#include "Attachment.h"
#include "AttachmentFileStorage.h"
#include "AttachmentInfo.h"
#include "CreateAttachmentResponse.h"
#include "NativeRequestRoutine.h"

namespace http_request_processor_impl {

// Creates one attachment of a message from an uploaded file part: the record through the native
// handler, the file by one copy into attachment storage off the main thread, and its state by the
// storage's verification of the stored copy against the checksum stored with the record; this
// routine only answers. The copy and the verification end even when the client has gone; only its
// report is then lost. An attachment deleted meanwhile is reported not found. It holds the part,
// and so its temporary file, until the copy is done.
class CreateAttachmentRoutine : public NativeRequestRoutineOf<client_server_protocol::CreateAttachmentResponse>
{
    Q_OBJECT

public:
    CreateAttachmentRoutine(const NativeRequestRoutine* owner, qint64 roomId, qint64 textMessageId,
                            const AttachmentInfo& info);

    void startAndDeleteLater() override;

protected:
    void onNativeResponse(const client_server_protocol::CreateAttachmentResponse& response) override;

private slots:
    void onCopyFinished(bool isCopied);

private:
    void onVerified(AttachmentFileStorage::VerificationOutcome outcome);

    const qint64 m_roomId;
    const qint64 m_textMessageId;
    AttachmentInfo m_info;
    qint64 m_attachmentId = -1;
};

}  // namespace http_request_processor_impl
