#pragma once

#include "AttachmentDownloadTask.h"

#include <QList>
#include <utility>

// Pending downloads, keyed by attachment id.
class AttachmentDownloadTaskDao
{
public:
    virtual ~AttachmentDownloadTaskDao() {}

    virtual void insertOrReplaceAttachmentDownloadTask(AttachmentDownloadTask const& task) = 0;
    virtual void deleteAttachmentDownloadTaskByAttachmentId(long long attachmentId) = 0;
    virtual AttachmentDownloadTask findAttachmentDownloadTaskByAttachmentId(long long attachmentId) = 0;
    // In no defined order.
    virtual QList<AttachmentDownloadTask> selectAllAttachmentDownloadTasks() = 0;
};

// The DAO under the names the transfer-task templates use, both ways: calls on a DAO, and a DAO
// whose calls go to an Impl with insertOrReplace, deleteByAttachmentId, findByAttachmentId and
// selectAll (the database table, the cache).
struct AttachmentDownloadTaskDaoKind
{
    using Task = AttachmentDownloadTask;
    using Dao = AttachmentDownloadTaskDao;

    static void store(Dao* dao, const Task& task) { dao->insertOrReplaceAttachmentDownloadTask(task); }
    static void remove(Dao* dao, qint64 attachmentId) { dao->deleteAttachmentDownloadTaskByAttachmentId(attachmentId); }
    static Task find(Dao* dao, qint64 attachmentId) { return dao->findAttachmentDownloadTaskByAttachmentId(attachmentId); }
    static QList<Task> all(Dao* dao) { return dao->selectAllAttachmentDownloadTasks(); }

    template <typename Impl>
    class DaoOver : public Dao, public Impl
    {
    public:
        template <typename... Args>
        explicit DaoOver(Args&&... args)
            : Impl(std::forward<Args>(args)...)
        {
        }

        void insertOrReplaceAttachmentDownloadTask(Task const& task) override { Impl::insertOrReplace(task); }
        void deleteAttachmentDownloadTaskByAttachmentId(long long attachmentId) override
        {
            Impl::deleteByAttachmentId(attachmentId);
        }
        Task findAttachmentDownloadTaskByAttachmentId(long long attachmentId) override
        {
            return Impl::findByAttachmentId(attachmentId);
        }
        QList<Task> selectAllAttachmentDownloadTasks() override { return Impl::selectAll(); }
    };
};
