/*
 * Runs the paging of one map as a thread-pool job and reports the pages by signal.
 */
#include "EntityPagesTask.h"

namespace network_message_processor_impl {

EntityPagesTask::EntityPagesTask(const EntityIdToLastModifiedMap& idToLastModifiedMap, int perPage)
    : m_idToLastModifiedMap(idToLastModifiedMap)
    , m_perPage(perPage)
{
    setAutoDelete(true);
}

void EntityPagesTask::run()
{
    // A queued receiver gets its own copy of the pages, so the task may be deleted right
    // afterwards.
    emit done(m_idToLastModifiedMap.paginate(m_perPage));
}

}  // namespace network_message_processor_impl
