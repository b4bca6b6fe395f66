#pragma once

#include "Attachment.h"
#include "AttachmentInfo.h"
#include "CreateAttachmentResponse.h"
#include "CreateEntityRoutine.h"

#include <functional>

namespace http_request_processor_impl {

// Creates one attachment of a message from an uploaded file part: the record through the native
// handler, the file by one copy into attachment storage off the main thread, and its state by the
// server's SHA-1 of the stored copy, against the checksum stored with the record. The copy and the
// verification end even when the client has gone; only its report is then lost. An attachment
// deleted meanwhile is reported not found. It holds the part, and so its temporary file, until
// the copy is done.
class CreateAttachmentRoutine : public CreateEntityRoutineOf<client_server_protocol::CreateAttachmentResponse>
{
    Q_OBJECT

public:
    CreateAttachmentRoutine(const CreateEntityRoutine* owner, qint64 roomId, qint64 textMessageId,
                            const AttachmentInfo& info);

    void startAndDeleteLater() override;

    // A test hook: the path hashed in place of the stored file's; returns the hook before.
    using HashPathHook = std::function<QString(const QString& storedFilePath)>;
    static HashPathHook setHashPathHookForTests(HashPathHook hook);

protected:
    void onNativeResponse(const client_server_protocol::CreateAttachmentResponse& response) override;

private slots:
    void onCopyFinished(bool isCopied);
    void onHashProgress(qint64 bytesDone, qint64 bytesTotal);
    void onHashFinished(const QByteArray& hash, const QString& errorText);

private:
    // Null, with the error reported, when the record is gone.
    Attachment findAttachment();

    const qint64 m_roomId;
    const qint64 m_textMessageId;
    AttachmentInfo m_info;
    qint64 m_attachmentId = -1;
};

}  // namespace http_request_processor_impl
