/*
 * Shuffles the ids once by moving randomly picked ones out of a shrinking list; later draws favour
 * the front of that order.
 */
#include "RoomIdRandomizer.h"

#include "Util.h"

namespace initial_data_filler_impl {

RoomIdRandomizer::RoomIdRandomizer(const FlatSet<qint64>& roomIds)
{
    QList<qint64> remaining = roomIds.toList();
    m_roomIds.reserve(remaining.size());
    while (!remaining.isEmpty())
        m_roomIds.append(remaining.takeAt(Util::randomBounded(remaining.size())));
}

qint64 RoomIdRandomizer::randomRoomId() const
{
    Q_ASSERT(!m_roomIds.isEmpty());
    const double x = Util::randomDouble();
    // For 1000 ids, x = 0.5 gives position 125, so about half the draws land in the first eighth.
    const auto position = qsizetype(double(m_roomIds.size()) * x * x * x);
    return m_roomIds.at(qMin(position, m_roomIds.size() - 1));
}

}  // namespace initial_data_filler_impl
