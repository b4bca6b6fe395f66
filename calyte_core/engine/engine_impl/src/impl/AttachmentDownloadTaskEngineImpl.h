#pragma once

#include "EngineEvent.h"
#include "AttachmentDownloadTaskEngine.h"

class Engine;
class Storage;

namespace engine_impl {

// Stand-in until the download task engine is built: every operation logs at critical level and
// returns the empty value.
class AttachmentDownloadTaskEngineImpl final : public AttachmentDownloadTaskEngine
{
    Q_OBJECT

public:
    AttachmentDownloadTaskEngineImpl(Storage* storage, Engine* engine);

    void createAttachmentDownloadTask(const AttachmentDownloadTask& task) override;
    void updateAttachmentDownloadTask(const AttachmentDownloadTask& task) override;
    void deleteAttachmentDownloadTaskByAttachmentId(qint64 attachmentId) override;
    void deleteAttachmentDownloadTasksByAttachmentIds(const FlatSet<qint64>& attachmentIds) override;
    AttachmentDownloadTask findAttachmentDownloadTaskByAttachmentId(qint64 attachmentId) const override;
    QList<AttachmentDownloadTask> attachmentDownloadTasks() const override;
    void deleteDanglingAttachmentDownloadTasks() override;

signals:
    void engineEvent(const EngineEvent& event);

private:
    [[maybe_unused]] Storage* m_storage;
    [[maybe_unused]] Engine* m_engine;
};

}  // namespace engine_impl
