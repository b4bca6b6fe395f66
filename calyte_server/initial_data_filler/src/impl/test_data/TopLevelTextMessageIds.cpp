/*
 * Keeps two bounded ID lists per room and draws comment parents from them, so that comments gather
 * in a limited set of discussions.
 */
#include "TopLevelTextMessageIds.h"

#include "Util.h"

using initial_data_filler_impl::Util;

namespace {

void appendBounded(QList<qint64>* list, qint64 id, qsizetype maxSize)
{
    list->append(id);
    if (list->size() > maxSize)
        list->remove(0, list->size() - maxSize);
}

}  // namespace

void TopLevelTextMessageIds::insert(qint64 roomId, qint64 textMessageId)
{
    appendBounded(&m_topLevelTextMessageIds[roomId], textMessageId, MaxTopLevelTextMessages);
}

qint64 TopLevelTextMessageIds::randomParentTextMessageId(qint64 roomId)
{
    const QList<qint64> topLevel = m_topLevelTextMessageIds.value(roomId);
    // While a room has no discussion yet, its parent list is empty and about nine draws in ten
    // return 0.
    const QList<qint64> candidates = Util::randomDecision(0.1) ? topLevel : m_discussionParentIds.value(roomId);
    if (candidates.isEmpty())
        return 0;
    // topLevel cannot be empty here: parents are taken from it, and trimming leaves it at its
    // maximum size.
    qint64 id = candidates.at(Util::randomBounded(candidates.size()));
    // A parent that has dropped out of the recent top-level messages gives way to a recent one.
    if (!topLevel.contains(id))
        id = topLevel.at(Util::randomBounded(topLevel.size()));
    QList<qint64>& parents = m_discussionParentIds[roomId];
    if (!parents.contains(id))
        appendBounded(&parents, id, MaxDiscussionParents);
    return id;
}
