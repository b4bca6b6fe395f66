#pragma once

#include "AttachmentUploadTask.h"

#include <QList>
#include <utility>

// Pending uploads, keyed by attachment id.
class AttachmentUploadTaskDao
{
public:
    virtual ~AttachmentUploadTaskDao() {}

    virtual void insertOrReplaceAttachmentUploadTask(AttachmentUploadTask const& task) = 0;
    virtual void deleteAttachmentUploadTaskByAttachmentId(long long attachmentId) = 0;
    virtual AttachmentUploadTask findAttachmentUploadTaskByAttachmentId(long long attachmentId) = 0;
    // In no defined order.
    virtual QList<AttachmentUploadTask> selectAllAttachmentUploadTasks() = 0;
};

// The DAO under the names the transfer-task templates use, both ways: calls on a DAO, and a DAO
// whose calls go to an Impl with insertOrReplace, deleteByAttachmentId, findByAttachmentId and
// selectAll (the database table, the cache).
struct AttachmentUploadTaskDaoKind
{
    using Task = AttachmentUploadTask;
    using Dao = AttachmentUploadTaskDao;

    static void store(Dao* dao, const Task& task) { dao->insertOrReplaceAttachmentUploadTask(task); }
    static void remove(Dao* dao, qint64 attachmentId) { dao->deleteAttachmentUploadTaskByAttachmentId(attachmentId); }
    static Task find(Dao* dao, qint64 attachmentId) { return dao->findAttachmentUploadTaskByAttachmentId(attachmentId); }
    static QList<Task> all(Dao* dao) { return dao->selectAllAttachmentUploadTasks(); }

    template <typename Impl>
    class DaoOver : public Dao, public Impl
    {
    public:
        template <typename... Args>
        explicit DaoOver(Args&&... args)
            : Impl(std::forward<Args>(args)...)
        {
        }

        void insertOrReplaceAttachmentUploadTask(Task const& task) override { Impl::insertOrReplace(task); }
        void deleteAttachmentUploadTaskByAttachmentId(long long attachmentId) override
        {
            Impl::deleteByAttachmentId(attachmentId);
        }
        Task findAttachmentUploadTaskByAttachmentId(long long attachmentId) override
        {
            return Impl::findByAttachmentId(attachmentId);
        }
        QList<Task> selectAllAttachmentUploadTasks() override { return Impl::selectAll(); }
    };
};
