#include "CreateAttachmentRoutine.h"

#include "AttachmentEngine.h"
#include "AttachmentFileStorage.h"
#include "CalyteServer.h"
#include "CreateAttachmentRequest.h"
#include "CreateAttachmentResponse.h"
#include "Engine.h"
#include "EngineError.h"
#include "FileCopier.h"
#include "HttpMultipartPartDevice.h"

#include <QDateTime>

using namespace client_server_protocol;

namespace http_request_processor_impl {

namespace {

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

CreateAttachmentRoutine::CreateAttachmentRoutine(const NativeRequestRoutine* owner, qint64 roomId,
                                                 qint64 textMessageId, const AttachmentInfo& info)
    : NativeRequestRoutineOf(owner)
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
    AttachmentEngine* attachments = m_server->engine()->attachmentEngine();
    // Deleted meanwhile: its files were removed before the copy was in place.
    if (attachments->findAttachmentByAttachmentId(m_attachmentId).isNull()) {
        reportError(attachmentNotFound(m_attachmentId));
        storage->deleteAttachmentFileAlongWithThumbnail(m_attachmentId);
        return;
    }
    if (!isCopied) {
        attachments->updateAttachmentState(m_attachmentId, AttachmentState::UploadFromClientToServerFailed);
        reportError(JsonResponse::internalServerError(QStringLiteral("Attachment data read error")));
        return;
    }

    // The client hears the outcome in its answer: the verification leaves its failures unlogged.
    AttachmentFileStorage::VerificationOptions options;
    options.adoptsServerHashWithoutChecksum = true;
    options.logsFailures = false;
    storage->verifyAttachment(m_attachmentId, options, this,
                              [this](AttachmentFileStorage::VerificationOutcome outcome) { onVerified(outcome); });
}

void CreateAttachmentRoutine::onVerified(AttachmentFileStorage::VerificationOutcome outcome)
{
    using Outcome = AttachmentFileStorage::VerificationOutcome;
    switch (outcome) {
    case Outcome::Ready:
        reportFinished();
        return;
    case Outcome::Mismatch: {
        const Attachment attachment =
            m_server->engine()->attachmentEngine()->findAttachmentByAttachmentId(m_attachmentId);
        reportError(JsonResponse(422, QStringLiteral("Checksum mismatch of ") + attachment.fileName()));
        return;
    }
    case Outcome::Failed:
        reportError(JsonResponse::internalServerError(QStringLiteral("Attachment hash calculation error")));
        return;
    case Outcome::Deleted:
        reportError(attachmentNotFound(m_attachmentId));
        return;
    }
}

}  // namespace http_request_processor_impl
