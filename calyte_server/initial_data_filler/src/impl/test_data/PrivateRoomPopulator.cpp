/*
 * Draws all the user pairs up front, then creates one private room per step until the list is used
 * up. The users must exist before preparation, as their ids are read only there.
 */
#include "PrivateRoomPopulator.h"

#include "CalyteServer.h"
#include "Engine.h"
#include "TestDataFillerContext.h"
#include "Util.h"

#include <limits>
#include <set>

namespace initial_data_filler_impl {

PrivateRoomPopulator::PrivateRoomPopulator(TestDataFillerContext* context)
    : TestDataPopulator(context, "### Creating private rooms...", 0, true)
{
}

QList<PrivateRoomPopulator::UserIdPair> PrivateRoomPopulator::buildRelationGraph(const FlatSet<qint64>& userIds,
                                                                                 qint32 k)
{
    const qint64 n = userIds.size();
    if (n <= 1)
        return {};
    // The first bound is the number of possible pairs; the second halves n*k because each room
    // serves two users. Five users with k = 3 give min(10, 7) = 7 pairs.
    const qint64 pairCount64 = qMin(n * (n - 1) / 2, n * qint64(k) / 2);
    const qint32 pairCount = qint32(qMin<qint64>(pairCount64, std::numeric_limits<qint32>::max()));
    std::set<UserIdPair> pairs;
    // Equal ids are skipped and the set drops repeated pairs, so a pass may add nothing. The loop
    // can still end, because the target never exceeds the number of possible pairs.
    while (qint64(pairs.size()) < pairCount) {
        const qint64 a = userIds.at(Util::randomBounded(n));
        const qint64 b = userIds.at(Util::randomBounded(n));
        if (a != b)
            pairs.insert(UserIdPair(qMin(a, b), qMax(a, b)));
    }
    return QList<UserIdPair>(pairs.cbegin(), pairs.cend());
}

void PrivateRoomPopulator::prepare()
{
    const FlatSet<qint64> userIds = m_context->server()->engine()->userEngine()->allUsers().userIds();
    m_userIdPairs = buildRelationGraph(userIds, m_context->config().numberOfPrivateRoomsPerUser());
    m_stats = Stats(QStringLiteral("private rooms"), m_userIdPairs.size());
}

bool PrivateRoomPopulator::createNextEntity()
{
    if (m_userIdPairs.isEmpty())
        return false;
    // The list comes from an ordered set, so taking from the end creates the rooms in descending
    // pair order without shifting the remaining elements.
    const UserIdPair pair = m_userIdPairs.takeLast();
    m_context->server()->engine()->roomEngine()->createPrivateRoom(pair.first, pair.second);
    m_stats.onEntityCreated();
    return true;
}

}  // namespace initial_data_filler_impl
