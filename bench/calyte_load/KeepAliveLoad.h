#pragma once

#include "LoadRun.h"

#include <QElapsedTimer>
#include <QSemaphore>
#include <QThread>
#include <atomic>
#include <memory>
#include <poll.h>
#include <vector>

// Drives count requests over keep-alive connections spread over client threads, one in flight on
// each, from a start that every thread awaits with its connections open. Connection has
// open(port) and descriptor(); send(connection, i) sends request i, and take(connection, part) is
// true once the answer in flight is in, counted into the part of the connection's thread. A
// thread gives up after timeoutMs without an answer. Gives the time from the start to the last
// thread's end.
template <typename Connection, typename Part, typename Send, typename Take>
qint64 runKeepAliveLoad(quint16 port, int connections, int threadCount, int count, int timeoutMs,
                        std::vector<Part>* parts, const Send& send, const Take& take)
{
    std::atomic<int> next{0};
    parts->assign(size_t(threadCount), Part());
    std::vector<std::unique_ptr<QThread>> threads;
    QSemaphore ready;
    QSemaphore go;
    for (int t = 0; t < threadCount; ++t) {
        const int share = connections / threadCount + (t < connections % threadCount);
        threads.emplace_back(QThread::create([&, share, t] {
            std::vector<std::unique_ptr<Connection>> open;
            for (int i = 0; i < share; ++i) {
                open.push_back(std::make_unique<Connection>());
                if (!open.back()->open(port))
                    open.pop_back();
            }
            ready.release();
            go.acquire();
            Part& part = (*parts)[size_t(t)];
            std::vector<bool> busy(open.size(), false);
            int inFlight = 0;
            for (size_t c = 0; c < open.size(); ++c) {
                const int i = next.fetch_add(1);
                if (i >= count)
                    break;
                send(*open[c], i);
                busy[c] = true;
                ++inFlight;
            }
            std::vector<pollfd> descriptors;
            for (const auto& connection : open)
                descriptors.push_back(pollfd{connection->descriptor(), POLLIN, 0});
            QElapsedTimer idle;
            idle.start();
            while (inFlight > 0 && idle.elapsed() < timeoutMs) {
                bool any = false;
                for (size_t c = 0; c < open.size(); ++c) {
                    if (!busy[c] || !take(*open[c], part))
                        continue;
                    any = true;
                    const int i = next.fetch_add(1);
                    busy[c] = i < count;
                    if (busy[c])
                        send(*open[c], i);
                    else
                        --inFlight;
                }
                if (any)
                    idle.start();
                else
                    ::poll(descriptors.data(), nfds_t(descriptors.size()), 10);
            }
        }));
        threads.back()->start();
    }
    ready.acquire(threadCount);
    const qint64 start = LoadRun::steadyNowNs();
    go.release(threadCount);
    for (auto& thread : threads)
        thread->wait();
    return LoadRun::steadyNowNs() - start;
}
