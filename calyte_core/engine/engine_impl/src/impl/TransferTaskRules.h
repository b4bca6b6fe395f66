#pragma once

#include "AttachmentDownloadTaskCreatedEngineEvent.h"
#include "AttachmentDownloadTaskDeletedEngineEvent.h"
#include "AttachmentDownloadTaskUpdatedEngineEvent.h"
#include "AttachmentUploadTaskCreatedEngineEvent.h"
#include "AttachmentUploadTaskDeletedEngineEvent.h"
#include "AttachmentUploadTaskUpdatedEngineEvent.h"
#include "FlatSet.h"
#include "Storage.h"

#include <QDebug>
#include <QList>
#include <algorithm>

namespace engine_impl {

// The upload and the download task engines keep their records by the same rules; these are the
// names of each kind.
struct UploadTaskKind
{
    using Task = AttachmentUploadTask;
    using Dao = AttachmentUploadTaskDao;
    using CreatedEvent = AttachmentUploadTaskCreatedEngineEvent;
    using UpdatedEvent = AttachmentUploadTaskUpdatedEngineEvent;
    using DeletedEvent = AttachmentUploadTaskDeletedEngineEvent;
    static constexpr const char* kAlreadyCreatedText = "AttachmentUploadTask is already created for this attachment:";
    static constexpr const char* kNotFoundText = "AttachmentUploadTask not found by attachmentId=";

    static Dao* dao(Storage* storage) { return storage->attachmentUploadTaskDao(); }
    static void store(Dao* dao, const Task& task) { dao->insertOrReplaceAttachmentUploadTask(task); }
    static void remove(Dao* dao, qint64 id) { dao->deleteAttachmentUploadTaskByAttachmentId(id); }
    static Task find(Dao* dao, qint64 id) { return dao->findAttachmentUploadTaskByAttachmentId(id); }
    static QList<Task> all(Dao* dao) { return dao->selectAllAttachmentUploadTasks(); }
};

struct DownloadTaskKind
{
    using Task = AttachmentDownloadTask;
    using Dao = AttachmentDownloadTaskDao;
    using CreatedEvent = AttachmentDownloadTaskCreatedEngineEvent;
    using UpdatedEvent = AttachmentDownloadTaskUpdatedEngineEvent;
    using DeletedEvent = AttachmentDownloadTaskDeletedEngineEvent;
    static constexpr const char* kAlreadyCreatedText = "AttachmentDownloadTask is already created for this attachment:";
    static constexpr const char* kNotFoundText = "AttachmentDownloadTask not found by attachmentId=";

    static Dao* dao(Storage* storage) { return storage->attachmentDownloadTaskDao(); }
    static void store(Dao* dao, const Task& task) { dao->insertOrReplaceAttachmentDownloadTask(task); }
    static void remove(Dao* dao, qint64 id) { dao->deleteAttachmentDownloadTaskByAttachmentId(id); }
    static Task find(Dao* dao, qint64 id) { return dao->findAttachmentDownloadTaskByAttachmentId(id); }
    static QList<Task> all(Dao* dao) { return dao->selectAllAttachmentDownloadTasks(); }
};

// One task per attachment: created only for a stored attachment that has none, changed and
// deleted only where one is stored. Emit is called with the event of each completed write.
template <typename Kind>
class TransferTaskRules
{
public:
    using Task = typename Kind::Task;

    explicit TransferTaskRules(Storage* storage)
        : m_storage(storage)
    {
    }

    template <typename Emit>
    void create(const Task& task, Emit emitEvent) const
    {
        const Attachment attachment = m_storage->attachmentDao()->findAttachmentByAttachmentId(task.attachmentId());
        if (attachment.isNull()) {
            qCritical() << "Attachment not found by attachmentId=" << task.attachmentId();
            return;
        }
        if (!Kind::find(dao(), task.attachmentId()).isNull()) {
            qCritical() << Kind::kAlreadyCreatedText << attachment.toString();
            return;
        }
        Kind::store(dao(), task);
        emitEvent(typename Kind::CreatedEvent(task, attachment));
    }

    // storedTask: what the engine's own find answers for the task's attachment.
    template <typename Emit>
    void update(const Task& task, const Task& storedTask, Emit emitEvent) const
    {
        if (storedTask.isNull()) {
            qCritical() << Kind::kNotFoundText << task.attachmentId();
            return;
        }
        Kind::store(dao(), task);
        emitEvent(typename Kind::UpdatedEvent(task, storedTask));
    }

    template <typename Emit>
    void remove(qint64 attachmentId, Emit emitEvent) const
    {
        const Task task = Kind::find(dao(), attachmentId);
        if (task.isNull()) {
            qCritical() << Kind::kNotFoundText << attachmentId;
            return;
        }
        Kind::remove(dao(), attachmentId);
        emitEvent(typename Kind::DeletedEvent(task));
    }

    Task find(qint64 attachmentId) const { return Kind::find(dao(), attachmentId); }

    // The storage lists its tasks in no defined order; ascending attachment ids make the order of
    // the events of a bulk deletion fixed.
    QList<Task> all() const
    {
        QList<Task> tasks = Kind::all(dao());
        std::sort(tasks.begin(), tasks.end(),
                  [](const Task& a, const Task& b) { return a.attachmentId() < b.attachmentId(); });
        return tasks;
    }

    // Of the given tasks, the attachment ids of those in the set.
    static QList<qint64> attachmentIdsAmong(const QList<Task>& tasks, const FlatSet<qint64>& attachmentIds)
    {
        QList<qint64> ids;
        for (const Task& task : tasks) {
            if (attachmentIds.contains(task.attachmentId()))
                ids.append(task.attachmentId());
        }
        return ids;
    }

private:
    typename Kind::Dao* dao() const { return Kind::dao(m_storage); }

    Storage* m_storage;
};

}  // namespace engine_impl
