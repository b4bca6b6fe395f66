#pragma once

#include <QByteArray>
#include <QtGlobal>

// One frame relayed to a receiving session, from its relay to its confirmation.
struct SvcVideoFrameEventData
{
    // The sending session's id bytes: the key of its stream.
    QByteArray userSessionId;
    qint64 svcVideoFrameEventId = 0;
    // The server's UTC milliseconds when the event was built.
    qint64 sentUtcMillis = 0;
    // The receiver's UTC milliseconds from its confirmation; 0 until confirmed.
    qint64 clientUtcTimestampInMillis = 0;
};
