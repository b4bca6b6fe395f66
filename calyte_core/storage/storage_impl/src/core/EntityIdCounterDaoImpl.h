#pragma once

#include "EntityType.h"

#include <QMap>
#include <QtGlobal>

namespace storage_impl {

class PreparedStatementPool;

// Ids of every kind start at 1 and rise by one per request; no id is handed out twice, also when
// the write that took it is taken back.
class EntityIdCounterDaoImpl
{
public:
    // Creates ID_COUNTER.
    explicit EntityIdCounterDaoImpl(PreparedStatementPool* pool);

    qint64 nextEntityId(const EntityType& entityType);
    // After writes were taken back: each kind's next id follows the highest id this process
    // handed out, since events with those ids may have gone out.
    void restoreAfterUndo();

private:
    PreparedStatementPool* m_pool;
    QMap<int, qint64> m_highestHandedOutIds;
};

}  // namespace storage_impl
