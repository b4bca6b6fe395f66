/*
 * Measures whether logins get slower as the server holds more sessions. For each level it adds a
 * HeldGroup with the missing clients, then times a second, short-lived HeldGroup and closes it
 * before the next level. A group spreads its clients over threads with a LoadRun each; a semaphore
 * reports when they are up and a shared flag ends them. The held groups live until the last level
 * is done, and their losses are printed at the end.
 */
#include "LoginsHeldLoad.h"

#include "MainThreadCpu.h"

#include <QSemaphore>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>

namespace {

constexpr int kUpTimeoutMs = 600000;

// Clients of one LoadRun per thread, held from the moment all are up until stop is set.
class HeldGroup
{
public:
    // Starts the threads at once. m_results has its full size before that and is not resized, so
    // the reference each thread writes through stays valid.
    HeldGroup(const LoadRun::Settings& base, int count, int firstIndex, int threadCount)
        : m_results(size_t(threadCount))
    {
        for (int i = 0; i < threadCount; ++i) {
            LoadRun::Settings share = base;
            share.connectionCount = count / threadCount + (i < count % threadCount);
            // At least 1 for each thread, so with more threads than the limit the total goes above
            // it: 2 over 4 threads becomes 4.
            share.handshakesInFlight = qMax(1, base.handshakesInFlight / threadCount);
            // Gives each thread a range of its own: 10 clients from index 100 on 4 threads are 3,
            // 3, 2 and 2 clients at offsets 100, 103, 106 and 108.
            share.loginNameOffset = firstIndex + i * (count / threadCount) + qMin(i, count % threadCount);
            // A day in ms, still within an int. In practice the stop flag ends the holding.
            share.holdMs = 24 * 3600 * 1000;
            // The threads keep this address and this, so the group must stay in place while they
            // run; loginsHeldLoad therefore holds its groups by unique_ptr.
            share.stopHolding = &m_stop;
            share.closeAllOnStop = true;
            m_threads.emplace_back(QThread::create([this, share, &result = m_results[size_t(i)]] {
                LoadRun run(share);
                result = run.run([this] { m_up.release(); });
            }));
            m_threads.back()->start();
        }
    }

    // Ends the threads on the early returns too. After an explicit stop() there are none left and
    // this does nothing more.
    ~HeldGroup() { stop(); }

    // Waits for one permit from each thread and takes them, so it can succeed only once for a
    // running group.
    bool waitUntilUp() { return m_up.tryAcquire(int(m_threads.size()), kUpTimeoutMs); }

    // Closes every client and gathers the figures.
    LoadRun::Results stop()
    {
        m_stop = true;
        LoadRun::Results all;
        for (size_t i = 0; i < m_threads.size(); ++i) {
            // A thread's results may be read only after it has ended, since it writes them without
            // a lock.
            m_threads[i]->wait();
            const LoadRun::Results& part = m_results[i];
            all.held += part.held;
            all.failed += part.failed;
            all.dropped += part.dropped;
            // The threads connect at the same time, so the longest phase is the group's; a sum
            // would count the same time repeatedly.
            all.connectPhaseMs = qMax(all.connectPhaseMs, part.connectPhaseMs);
            all.loginMs.insert(all.loginMs.end(), part.loginMs.begin(), part.loginMs.end());
        }
        m_threads.clear();
        return all;
    }

private:
    std::atomic<bool> m_stop{false};
    QSemaphore m_up;
    std::vector<LoadRun::Results> m_results;
    std::vector<std::unique_ptr<QThread>> m_threads;
};

}  // namespace

int loginsHeldLoad(const LoadRun::Settings& settings, const std::vector<int>& levels, int batch, int threadCount,
                   qint64 serverPid)
{
    // With several accounts, the timed logins use accounts of their own: the events of one user's
    // sessions go to all that user's sessions, which would otherwise grow with the held ones.
    LoadRun::Settings heldSettings = settings;
    LoadRun::Settings batchSettings = settings;
    if (settings.loginNames.size() >= 2) {
        // The halves do not overlap; with an odd number the batch gets one more: 5 accounts give 2
        // held and 3 timed.
        const qsizetype half = settings.loginNames.size() / 2;
        heldSettings.loginNames = settings.loginNames.mid(0, half);
        batchSettings.loginNames = settings.loginNames.mid(half);
    }
    std::printf("calyte_server, batches of %d logins while clients are held (%d handshakes in flight at most",
                batch, settings.handshakesInFlight);
    if (settings.loginNames.size() >= 2) {
        std::printf("; the held over %lld accounts, the batches over %lld others", qlonglong(heldSettings.loginNames.size()),
                    qlonglong(batchSettings.loginNames.size()));
    }
    std::printf("):\n");
    std::vector<std::unique_ptr<HeldGroup>> held;
    int heldCount = 0;
    double firstRate = -1;
    double lastRate = -1;
    for (const int level : levels) {
        // Adds just the difference: levels 1000 and 5000 make groups of 1000 and 4000, the second
        // with names from offset 1000 on. A level not above the current count adds nobody.
        if (level > heldCount) {
            held.push_back(std::make_unique<HeldGroup>(heldSettings, level - heldCount, heldCount, threadCount));
            if (!held.back()->waitUntilUp()) {
                std::fprintf(stderr, "the %d held clients did not come up in time\n", level);
                return 1;
            }
            heldCount = level;
        }
        const double cpuBefore = mainThreadCpuMs(serverPid);
        HeldGroup timed(batchSettings, batch, 0, threadCount);
        if (!timed.waitUntilUp()) {
            std::fprintf(stderr, "the batch at %d held did not come up in time\n", level);
            return 1;
        }
        // Read before stop(), so that the closing of the batch is not charged to its logins.
        const double cpuMs = mainThreadCpuMs(serverPid) - cpuBefore;
        const LoadRun::Results results = timed.stop();
        const int loggedIn = int(results.loginMs.size());
        // 500 logins in a connect phase of 2500 ms give 200 per second; the floor of 1 ms avoids a
        // division by zero.
        const double rate = double(loggedIn) * 1000.0 / double(qMax<qint64>(1, results.connectPhaseMs));
        std::printf("  %6d held: %d of %d logged in, %.0f handshakes+logins/s; login ms p50 %.1f p99 %.1f; "
                    "main thread CPU %.2f ms per login\n",
                    level, loggedIn, batch, rate, LoadRun::quantile(results.loginMs, 0.5),
                    LoadRun::quantile(results.loginMs, 0.99),
                    cpuMs / qMax(1, loggedIn));
        std::fflush(stdout);
        if (firstRate < 0)
            firstRate = rate;
        lastRate = rate;
    }
    LoadRun::Results heldResults;
    for (const auto& group : held) {
        // Stopped here rather than by the destructor, which would throw the figures away.
        const LoadRun::Results part = group->stop();
        heldResults.held += part.held;
        heldResults.failed += part.failed;
        heldResults.dropped += part.dropped;
    }
    std::printf("  of the %d held: %d up to the end, %d failed, %d dropped\n", heldCount, heldResults.held,
                heldResults.failed, heldResults.dropped);
    if (levels.size() > 1 && firstRate > 0) {
        std::printf("  ratio of handshakes+logins/s, %d held / %d held: %.2f\n", levels.back(), levels.front(),
                    lastRate / firstRate);
    }
    return 0;
}
