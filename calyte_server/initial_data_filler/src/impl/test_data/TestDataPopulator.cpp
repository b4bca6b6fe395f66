/*
 * Drives a populator in timer slices: the start runs prepare() and arms the timer, and each
 * timeout creates entities until m_stats reports that the slice's time is used up. The first
 * createNextEntity() that returns false stops the timer, emits done() and schedules the deletion.
 */
#include "TestDataPopulator.h"

#include "GreenTimer.h"

#include <QDebug>

namespace initial_data_filler_impl {

TestDataPopulator::TestDataPopulator(TestDataFillerContext* context, const char* startLine, qint64 sliceIntervalMs,
                                     bool logsStatsInLastSlice)
    : m_context(context)
    , m_startLine(startLine)
    , m_sliceIntervalMs(sliceIntervalMs)
    , m_logsStatsInLastSlice(logsStatsInLastSlice)
{
}

void TestDataPopulator::startAndDeleteLaterWhenDone()
{
    if (m_sliceTimer) {
        qCritical() << "Already started";
        return;
    }
    qDebug().noquote() << m_startLine;
    prepare();
    m_sliceTimer = new GreenTimer(this);
    connect(m_sliceTimer, &GreenTimer::timeout, this, &TestDataPopulator::runSlice);
    m_sliceTimer->setInterval(m_sliceIntervalMs);
    m_sliceTimer->start();
}

void TestDataPopulator::runSlice()
{
    m_stats.onTransactionBegin();
    while (m_stats.isTimeRemaining()) {
        if (!createNextEntity()) {
            finish();
            // finish() only schedules the deletion, so m_stats can still be read for the closing
            // log line.
            if (!m_logsStatsInLastSlice)
                return;
            break;
        }
    }
    qDebug().noquote() << m_stats.toString();
}

void TestDataPopulator::finish()
{
    qDebug() << "Done.";
    m_sliceTimer->stop();
    emit done();
    deleteLater();
}

}  // namespace initial_data_filler_impl
