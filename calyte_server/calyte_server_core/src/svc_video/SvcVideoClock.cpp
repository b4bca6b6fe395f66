/*
 * Takes both times from Qt and shares one clock object among its users.
 */
#include "SvcVideoClock.h"

#include <QDateTime>
#include <QDeadlineTimer>

qint64 SvcVideoClock::monotonicMillis() const
{
    // Only differences of this value mean something; its zero point is arbitrary.
    return QDeadlineTimer::current(Qt::PreciseTimer).deadline();
}

qint64 SvcVideoClock::utcMillis() const
{
    return QDateTime::currentMSecsSinceEpoch();
}

QSharedPointer<const SvcVideoClock> SvcVideoClock::system()
{
    static const QSharedPointer<const SvcVideoClock> clock(new SvcVideoClock());
    return clock;
}
