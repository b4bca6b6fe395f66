#pragma once

#include "AttachmentDownloadTaskEngine.h"
#include "EngineEvent.h"
#include "TransferTaskRules.h"

class Engine;
class QTimer;
class Storage;

namespace engine_impl {

// The download tasks of attachments, one per attachment. Once an hour, completed tasks whose
// local file is gone or does not have the attachment's size are deleted.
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

    static constexpr int kSweepIntervalMs = 3600000;

signals:
    void engineEvent(const EngineEvent& event);

private:
    bool isDangling(const AttachmentDownloadTask& task) const;

    auto emitter()
    {
        return [this](const EngineEvent& event) { emit engineEvent(event); };
    }

    TransferTaskRules<DownloadTaskKind> m_rules;
    Engine* m_engine;
    QTimer* m_sweepTimer;
};

}  // namespace engine_impl
