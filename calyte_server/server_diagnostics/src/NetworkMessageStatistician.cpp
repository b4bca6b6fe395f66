/*
 * Collects elapsed time per message type between two dumps. A finished message is measured,
 * possibly warned about, then added to the call statistics; the timer's dump writes them as
 * name:count:milliseconds and empties them.
 */
#include "NetworkMessageStatistician.h"

#include "LogRateLimiter.h"

#include <QDebug>
#include <QStringList>
#include <QTimer>

using client_server_protocol::NetworkMessageType;

namespace {

constexpr qint64 kSlowProcessingNanosecs = 51000000;
constexpr qint64 kNanosecsPerMillisec = 1000000;

}  // namespace

NetworkMessageStatistician::NetworkMessageStatistician(QObject* parent)
    : QObject(parent)
    , m_dumpTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("NetworkMessageStatistician"));
    connect(m_dumpTimer, &QTimer::timeout, this, &NetworkMessageStatistician::dump);
    m_dumpTimer->setInterval(DumpIntervalMs);
    m_dumpTimer->start();
}

NetworkMessageStatistician::~NetworkMessageStatistician() = default;

void NetworkMessageStatistician::onProcessingStarted()
{
    m_processingTimer.start();
}

void NetworkMessageStatistician::onProcessingFinished(const NetworkMessageType& type)
{
    // Finishing does not stop the timer, so a second finish without a new start is measured from
    // the same start.
    onProcessingFinished(type, m_processingTimer.isValid() ? m_processingTimer.nsecsElapsed() : 0);
}

void NetworkMessageStatistician::onProcessingFinished(const NetworkMessageType& type, qint64 nanosecsElapsed)
{
    // Under a flood every message may be slow: the warning is bounded, the table counts them all.
    static LogRateLimiter limiter(QStringLiteral("Slow messages"));
    // The limiter is asked only about slow messages, so fast ones use up none of its allowance.
    // Being static, it is shared by all statisticians.
    if (nanosecsElapsed >= kSlowProcessingNanosecs && limiter.allow())
        qWarning() << nanosecsElapsed / kNanosecsPerMillisec << "milliseconds by processing:" << type.name();
    m_callStats.onCallFinished(int(type.value()), nanosecsElapsed);
}

void NetworkMessageStatistician::dump()
{
    QStringList items;
    for (const CallCounter* counter : m_callStats.callCountersSortedBySummaryElapsed()) {
        items.append(NetworkMessageType::fromInt(counter->callTypeId()).name() + QLatin1Char(':')
                     + QString::number(counter->callCount()) + QLatin1Char(':')
                     + QString::number(counter->summaryMillisecsElapsed()));
    }
    // An empty table is logged too, as a pair of brackets.
    qDebug() << QString(objectName() + QLatin1Char('[') + items.join(QStringLiteral(", ")) + QLatin1Char(']'));
    // Comes last, once the counters have been read.
    m_callStats.clear();
}
