#pragma once

#include "EngineEvent.h"
#include "AttachmentUploadTaskEngine.h"

class Engine;
class Storage;

namespace engine_impl {

// Stand-in until the upload task engine is built: every operation logs at critical level and
// returns the empty value.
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
    [[maybe_unused]] Storage* m_storage;
    [[maybe_unused]] Engine* m_engine;
};

}  // namespace engine_impl
