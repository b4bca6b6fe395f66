#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <functional>
#include <memory>

namespace storage_cache_impl {

// The whole task table of one transfer direction by attachment id, read on first use.
template <typename Task>
class TransferTaskMap
{
public:
    using Loader = std::function<QList<Task>()>;

    explicit TransferTaskMap(Loader loader)
        : m_loader(std::move(loader))
    {
    }

    QMap<qint64, Task>* map()
    {
        if (!m_map) {
            auto loaded = std::make_unique<QMap<qint64, Task>>();
            for (const Task& task : m_loader())
                loaded->insert(task.attachmentId(), task);
            m_map = std::move(loaded);
        }
        return m_map.get();
    }

    // Called once the DAO has written: a first use loads the table, which holds the row already.
    void insertOrReplace(const Task& task) { map()->insert(task.attachmentId(), task); }
    void remove(qint64 attachmentId) { map()->remove(attachmentId); }
    Task find(qint64 attachmentId) { return map()->value(attachmentId); }
    QList<Task> all() { return map()->values(); }

    void clear() { m_map.reset(); }
    // "Class[count]", 0 while not loaded.
    QString toString(const QString& className) const
    {
        return className + QLatin1Char('[') + QString::number(m_map ? m_map->size() : 0) + QLatin1Char(']');
    }

private:
    Loader m_loader;
    std::unique_ptr<QMap<qint64, Task>> m_map;
};

}  // namespace storage_cache_impl
