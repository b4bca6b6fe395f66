#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <memory>

namespace storage_cache_impl {

// The whole task table of one transfer direction by attachment id, read on first use; writes go
// to the DAO (not owned) first. Kind names the DAO's calls (see AttachmentUploadTaskDaoKind).
template <typename Kind>
class TransferTaskMap
{
public:
    using Task = typename Kind::Task;

    explicit TransferTaskMap(typename Kind::Dao* dao)
        : m_dao(dao)
    {
    }

    // Once the DAO has written, a first use loads the table, which holds the row already.
    void insertOrReplace(const Task& task)
    {
        Kind::store(m_dao, task);
        map()->insert(task.attachmentId(), task);
    }
    void deleteByAttachmentId(qint64 attachmentId)
    {
        Kind::remove(m_dao, attachmentId);
        map()->remove(attachmentId);
    }
    Task findByAttachmentId(qint64 attachmentId) { return map()->value(attachmentId); }
    // Ascending by attachment id.
    QList<Task> selectAll() { return map()->values(); }

    void clear() { m_map.reset(); }
    // "<Task>Cache[count]", as the cache class is named; 0 while not loaded.
    QString toString() const
    {
        return QLatin1String(Task::className()) + QStringLiteral("Cache[") + QString::number(m_map ? m_map->size() : 0)
            + QLatin1Char(']');
    }

private:
    QMap<qint64, Task>* map()
    {
        if (!m_map) {
            auto loaded = std::make_unique<QMap<qint64, Task>>();
            for (const Task& task : Kind::all(m_dao))
                loaded->insert(task.attachmentId(), task);
            m_map = std::move(loaded);
        }
        return m_map.get();
    }

    typename Kind::Dao* m_dao;
    std::unique_ptr<QMap<qint64, Task>> m_map;
};

}  // namespace storage_cache_impl
