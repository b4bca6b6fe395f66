#pragma once

#include "FlatSet.h"

#include <QList>

namespace initial_data_filler_impl {

// Room ids in a random order fixed at construction, drawn so that early positions come far more
// often: position floor(n * x^3) for a uniform x.
class RoomIdRandomizer
{
public:
    explicit RoomIdRandomizer(const FlatSet<qint64>& roomIds);

    bool isEmpty() const { return m_roomIds.isEmpty(); }
    const QList<qint64>& roomIds() const { return m_roomIds; }
    // The list must not be empty.
    qint64 randomRoomId() const;

private:
    QList<qint64> m_roomIds;
};

}  // namespace initial_data_filler_impl
