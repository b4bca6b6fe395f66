/*
 * Keeps a process-wide count of the bytes reserved for bodies in memory. A body enters its
 * expected size at once or not at all, and its destructor takes out what it entered.
 */
#include "HttpRequestRawBody.h"

#include <atomic>
#include <utility>

namespace http_server_core_impl {

namespace {

// Servers may live on several threads.
std::atomic<qint64> g_inMemoryBytesReserved{0};

}  // namespace

HttpRequestRawBody::HttpRequestRawBody(qint64 expectedSize, QObject* parent)
    : HttpRequestBody(parent)
    , m_expectedSize(qMax<qint64>(expectedSize, 0))
{
}

HttpRequestRawBody::~HttpRequestRawBody()
{
    if (m_reservedBytes > 0)
        g_inMemoryBytesReserved.fetch_sub(m_reservedBytes);
    if (m_release && m_data.size() >= MinSizeReleasedElsewhere)
        m_release(std::move(m_data));
}

bool HttpRequestRawBody::reserveInMemoryBudget(qint64 budget)
{
    // What this body has reserved already is left out, so a repeated call doesn't count it twice.
    const qint64 wanted = m_expectedSize - m_reservedBytes;
    qint64 reserved = g_inMemoryBytesReserved.load();
    do {
        // A failed exchange reloads the count, so the budget is checked again. With 70 reserved
        // and a budget of 100, a body of 30 fits and one of 31 doesn't.
        if (reserved + wanted > budget)
            return false;
    } while (!g_inMemoryBytesReserved.compare_exchange_weak(reserved, reserved + wanted));
    m_reservedBytes = m_expectedSize;
    return true;
}

qint64 HttpRequestRawBody::inMemoryBytesReserved()
{
    return g_inMemoryBytesReserved.load();
}

}  // namespace http_server_core_impl
