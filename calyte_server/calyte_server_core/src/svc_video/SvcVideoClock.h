#pragma once

#include <QSharedPointer>
#include <QtGlobal>

// The clocks of the layered-video flow control: a monotonic one for its timers and stream
// validity, the UTC one for the sending times of frames. Tests put in their own.
class SvcVideoClock
{
public:
    virtual ~SvcVideoClock() = default;

    virtual qint64 monotonicMillis() const;
    virtual qint64 utcMillis() const;

    // The system's clocks, shared.
    static QSharedPointer<const SvcVideoClock> system();
};
