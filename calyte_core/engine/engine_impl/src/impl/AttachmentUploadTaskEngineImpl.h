/*
 * Binds the rules shared by transfer tasks to uploads by choosing UploadTaskKind, and supplies the
 * signal they announce through. The rules object is the only state held here.
 */
#pragma once

#include "AttachmentUploadTaskEngine.h"
#include "EngineEvent.h"
#include "TransferTaskRules.h"

class Engine;
class Storage;

namespace engine_impl {

// The upload tasks of attachments, one per attachment.
class AttachmentUploadTaskEngineImpl final : public AttachmentUploadTaskEngine
{
    Q_OBJECT

public:
    AttachmentUploadTaskEngineImpl(Storage* storage, Engine* engine);

    void createAttachmentUploadTask(const AttachmentUploadTask& task) override;
    void updateAttachmentUploadTask(const AttachmentUploadTask& task) override;
    void deleteAttachmentUploadTaskByAttachmentId(qint64 attachmentId) override;
    void deleteAttachmentUploadTasksByAttachmentIds(const FlatSet<qint64>& attachmentIds) override;
    AttachmentUploadTask findAttachmentUploadTaskByAttachmentId(qint64 attachmentId) const override;
    QList<AttachmentUploadTask> attachmentUploadTasks() const override;

signals:
    void engineEvent(const EngineEvent& event);

private:
    // The lambda captures this, so it must not be kept longer than the engine lives. The body
    // stays in the header because an auto return type has to be deduced before the .cpp can call
    // it.
    auto emitter()
    {
        return [this](const EngineEvent& event) { emit engineEvent(event); };
    }

    TransferTaskRules<UploadTaskKind> m_rules;
};

}  // namespace engine_impl
