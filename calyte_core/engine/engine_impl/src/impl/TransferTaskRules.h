#pragma once

#include "AttachmentDownloadTaskEngineEvents.h"
#include "AttachmentUploadTaskEngineEvents.h"
#include "FlatSet.h"
#include "Storage.h"

#include <QDebug>
#include <QList>
#include <algorithm>

namespace engine_impl {

// The upload and the download task engines keep their records by the same rules; each kind names
// its DAO calls, its events and where the storage keeps its DAO.
struct UploadTaskKind : AttachmentUploadTaskDaoKind
{
    using Events = TransferTaskEvents<AttachmentUploadTaskEventKind>;

    static Dao* dao(Storage* storage) { return storage->attachmentUploadTaskDao(); }
};

struct DownloadTaskKind : AttachmentDownloadTaskDaoKind
{
    using Events = TransferTaskEvents<AttachmentDownloadTaskEventKind>;

    static Dao* dao(Storage* storage) { return storage->attachmentDownloadTaskDao(); }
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
            qCritical() << Task::className() << "is already created for this attachment:" << attachment.toString();
            return;
        }
        Kind::store(dao(), task);
        emitEvent(typename Kind::Events::Created(task, attachment));
    }

    template <typename Emit>
    void update(const Task& task, Emit emitEvent) const
    {
        const Task storedTask = find(task.attachmentId());
        if (storedTask.isNull()) {
            qCritical() << Task::className() << "not found by attachmentId=" << task.attachmentId();
            return;
        }
        Kind::store(dao(), task);
        emitEvent(typename Kind::Events::Updated(task, storedTask));
    }

    template <typename Emit>
    void remove(qint64 attachmentId, Emit emitEvent) const
    {
        const Task task = Kind::find(dao(), attachmentId);
        if (task.isNull()) {
            qCritical() << Task::className() << "not found by attachmentId=" << attachmentId;
            return;
        }
        Kind::remove(dao(), attachmentId);
        emitEvent(typename Kind::Events::Deleted(task));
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

    // The tasks of the listed attachments, in ascending attachment ids; ids without a task are
    // passed over.
    template <typename Emit>
    void removeAmong(const FlatSet<qint64>& attachmentIds, Emit emitEvent) const
    {
        for (const Task& task : all()) {
            if (attachmentIds.contains(task.attachmentId()))
                remove(task.attachmentId(), emitEvent);
        }
    }

private:
    typename Kind::Dao* dao() const { return Kind::dao(m_storage); }

    Storage* m_storage;
};

}  // namespace engine_impl
