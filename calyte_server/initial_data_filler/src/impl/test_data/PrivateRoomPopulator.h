#pragma once

#include "FlatSet.h"
#include "TestDataPopulator.h"

#include <QList>
#include <QPair>

namespace initial_data_filler_impl {

// Private rooms between random distinct pairs of the users, k per user on average.
class PrivateRoomPopulator : public TestDataPopulator
{
    Q_OBJECT

public:
    using UserIdPair = QPair<qint64, qint64>;

    explicit PrivateRoomPopulator(TestDataFillerContext* context);

    // min(n(n-1)/2, floor(n*k/2)) distinct pairs (smaller id first) of n users, drawn at random;
    // a count beyond 32 bits is clamped to the largest 32-bit count.
    static QList<UserIdPair> buildRelationGraph(const FlatSet<qint64>& userIds, qint32 k);

private:
    void prepare() override;
    bool createNextEntity() override;

    QList<UserIdPair> m_userIdPairs;
};

}  // namespace initial_data_filler_impl
