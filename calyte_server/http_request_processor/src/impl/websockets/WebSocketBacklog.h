#pragma once

#include <QStringList>
#include <QtGlobal>
#include <atomic>
#include <memory>

namespace http_request_processor_impl {

// Bounds of the events waiting for a browser that does not take them. What a stream's socket holds
// is not counted here: at most the send window and one text.
struct WebSocketStreamLimits
{
    // Events queued for a stream past this many bytes close it at once with 1001 (going away).
    qint64 maxBehindBytes = 8388608;
    // Past this many, once its socket has sent nothing for stallMs: a client that reads goes on
    // taking bytes through a burst, one that does not is cut early.
    qint64 stalledBehindBytes = 4194304;
    int stallMs = 1000;
    // A stream whose oldest waiting event came this long ago, or whose socket has sent nothing
    // for as long, is closed as well.
    int maxBehindMs = 30000;
    // What the streams of the server hold together, a text shared by several counted once:
    // beyond it the stream furthest behind is closed.
    qint64 maxAllStreamsBytes = 268435456;
    // A closed stream whose socket sends nothing of what it still holds for this long is aborted;
    // one that goes on taking it, at the latest after maxBehindMs.
    int closeGraceMs = 10000;
};

// What the streams hold on their way to their browsers in all, counted from any thread: the texts
// made for them until the last stream has handed them to its socket, and what the sockets have not
// sent.
class WebSocketStreamBudget
{
public:
    void add(qint64 bytes) { m_bytes.fetch_add(bytes, std::memory_order_relaxed); }
    qint64 bytes() const { return m_bytes.load(std::memory_order_relaxed); }

private:
    std::atomic<qint64> m_bytes{0};
};

// One stream's events on its worker, queued and unsent, in bytes: set by the worker, read by the
// main thread to find the stream furthest behind.
class WebSocketStreamBacklog
{
public:
    void set(qint64 bytes) { m_bytes.store(bytes, std::memory_order_relaxed); }
    qint64 bytes() const { return m_bytes.load(std::memory_order_relaxed); }

private:
    std::atomic<qint64> m_bytes{0};
};

// The texts of one event for the streams of one user on one worker, made once and shared by their
// queues; counted in the budget while they live.
class WebSocketTexts
{
public:
    WebSocketTexts(const QStringList& texts, const std::shared_ptr<WebSocketStreamBudget>& budget);
    ~WebSocketTexts();
    WebSocketTexts(const WebSocketTexts&) = delete;
    WebSocketTexts& operator=(const WebSocketTexts&) = delete;

    // The memory a text holds.
    static qint64 bytesOf(const QString& text) { return qint64(text.size()) * qint64(sizeof(QChar)); }

    const QStringList& texts() const { return m_texts; }
    qint64 bytes() const { return m_bytes; }

private:
    const QStringList m_texts;
    const std::shared_ptr<WebSocketStreamBudget> m_budget;
    qint64 m_bytes = 0;
};

}  // namespace http_request_processor_impl
