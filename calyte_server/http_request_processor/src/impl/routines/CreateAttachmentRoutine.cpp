#include "CreateAttachmentRoutine.h"

#include "AttachmentEngine.h"
#include "AttachmentFileStorage.h"
#include "AttachmentUploadProgressEvent.h"
#include "CalyteServer.h"
#include "ConnectionSelector.h"
#include "CreateAttachmentRequest.h"
#include "CreateAttachmentResponse.h"
#include "Engine.h"
#include "EngineError.h"
#include "FileCopier.h"
#include "FileHashCalculator.h"
#include "HttpMultipartPartDevice.h"

#include <QDateTime>
#include <QFileInfo>
#include <utility>

using namespace client_server_protocol;

namespace http_request_processor_impl {

namespace {

CreateAttachmentRoutine::HashPathHook& hashPathHook()
{
    static CreateAttachmentRoutine::HashPathHook hook;
    return hook;
}

Attachment withStateAndChecksum(const Attachment& a, const AttachmentState& state, const QByteArray& checksum)
{
    return Attachment(a.attachmentId(), a.textMessageId(), a.roomId(), state, a.fileName(), a.fileSize(), checksum,
                      a.properties(), a.createdUtcMillis(), QDateTime::currentMSecsSinceEpoch());
}

// The Web API's refusal for an attachment that is gone.
JsonResponse attachmentNotFound(qint64 attachmentId)
{
    return JsonResponse::calyteResponseError(ResponseError(EngineError::msgAttachmentNotFoundByAttachmentId(attachmentId)));
}

}  // namespace

CreateAttachmentRoutine::HashPathHook CreateAttachmentRoutine::setHashPathHookForTests(HashPathHook hook)
{
    return std::exchange(hashPathHook(), std::move(hook));
}

CreateAttachmentRoutine::CreateAttachmentRoutine(const CreateEntityRoutine* owner, qint64 roomId,
                                                 qint64 textMessageId, const AttachmentInfo& info)
    : CreateEntityRoutineOf(owner)
    , m_roomId(roomId)
    , m_textMessageId(textMessageId)
    , m_info(info)
{
}

void CreateAttachmentRoutine::startAndDeleteLater()
{
    startCalyteRequest(CreateAttachmentRequest(Request::nextRequestId(), m_roomId, m_textMessageId, m_info.fileName(),
                                               m_info.device()->size()));
}

void CreateAttachmentRoutine::onNativeResponse(const CreateAttachmentResponse& response)
{
    const Attachment created = response.attachment();
    m_attachmentId = created.attachmentId();
    // While the file is copied in, the state is the server's own: no client's chunk or state
    // meets the copy. The checksum to verify against goes in with it, in the same write, so that
    // a copy or a hash a stop or a crash cuts short is verified against it at the next start.
    m_server->engine()->attachmentEngine()->updateAttachment(withStateAndChecksum(
        created, AttachmentState::ChecksumVerificationOnServerSideInProgress, m_info.expectedChecksum()));
    FileCopier* copier = AttachmentFileStorage::instance(m_server)->createAttachmentCopier(
        m_attachmentId, m_info.device()->fileName(), this);
    connect(copier, &FileCopier::finished, this, &CreateAttachmentRoutine::onCopyFinished);
    copier->startAndDeleteWhenFinished();
}

void CreateAttachmentRoutine::onCopyFinished(bool isCopied)
{
    m_info = AttachmentInfo();
    AttachmentFileStorage* storage = AttachmentFileStorage::instance(m_server);
    // Deleted meanwhile: its files were removed before the copy was in place.
    if (findAttachment().isNull()) {
        storage->deleteAttachmentFileAlongWithThumbnail(m_attachmentId);
        return;
    }
    AttachmentEngine* attachments = m_server->engine()->attachmentEngine();
    if (!isCopied) {
        attachments->updateAttachmentState(m_attachmentId, AttachmentState::UploadFromClientToServerFailed);
        reportError(JsonResponse::internalServerError(QStringLiteral("Attachment data read error")));
        return;
    }

    QString path = storage->attachmentFilePathName(m_attachmentId);
    if (hashPathHook())
        path = hashPathHook()(path);
    auto* calculator = new FileHashCalculator(path, this);
    connect(calculator, &FileHashCalculator::progress, this, &CreateAttachmentRoutine::onHashProgress);
    connect(calculator, &FileHashCalculator::finished, this, &CreateAttachmentRoutine::onHashFinished);
    calculator->startAndDeleteWhenFinished();
}

Attachment CreateAttachmentRoutine::findAttachment()
{
    const Attachment attachment = m_server->engine()->attachmentEngine()->findAttachmentByAttachmentId(m_attachmentId);
    if (attachment.isNull())
        reportError(attachmentNotFound(m_attachmentId));
    return attachment;
}

void CreateAttachmentRoutine::onHashProgress(qint64 bytesDone, qint64)
{
    if (isReported())
        return;
    const Attachment attachment = findAttachment();
    if (attachment.isNull())
        return;
    ConnectionSelector(m_server).connectionsByRoomId(attachment.roomId()).sendToAll(
        AttachmentUploadProgressEvent(m_attachmentId, bytesDone));
}

void CreateAttachmentRoutine::onHashFinished(const QByteArray& hash, const QString&)
{
    if (isReported())
        return;
    const Attachment attachment = findAttachment();
    if (attachment.isNull())
        return;
    AttachmentEngine* attachments = m_server->engine()->attachmentEngine();
    if (hash.isEmpty()) {
        // Failed, not left in verification, where no client would ever see the file.
        attachments->updateAttachmentState(m_attachmentId, AttachmentState::ChecksumVerificationOnServerSideFailed);
        reportError(JsonResponse::internalServerError(QStringLiteral("Attachment hash calculation error")));
        return;
    }
    if (attachment.fileChecksum().isEmpty()) {
        attachments->updateAttachment(
            withStateAndChecksum(attachment, AttachmentState::ReadyForDownloadFromServerToClient, hash));
    } else if (hash == attachment.fileChecksum()) {
        attachments->updateAttachmentState(m_attachmentId, AttachmentState::ReadyForDownloadFromServerToClient);
    } else {
        // The file the client declared is not the one stored: it never becomes ready.
        attachments->updateAttachmentState(m_attachmentId, AttachmentState::ChecksumVerificationOnServerSideMismatch);
        reportError(JsonResponse(422, QStringLiteral("Checksum mismatch of ") + attachment.fileName()));
        return;
    }
    reportFinished();
}

}  // namespace http_request_processor_impl
