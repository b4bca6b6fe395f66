#pragma once

#include "EntityIdToLastModifiedMap.h"
#include "EntityPageList.h"

#include <QObject>
#include <QRunnable>

namespace network_message_processor_impl {

// Cuts a room's id -> last-modified map into checksummed pages on a pool thread. It works on
// its own copy only; the pool deletes it after run().
class EntityPagesTask : public QObject, public QRunnable
{
    Q_OBJECT

public:
    EntityPagesTask(const EntityIdToLastModifiedMap& idToLastModifiedMap, int perPage);

    void run() override;

signals:
    void done(const EntityPageList& pages);

private:
    const EntityIdToLastModifiedMap m_idToLastModifiedMap;
    const int m_perPage;
};

}  // namespace network_message_processor_impl
