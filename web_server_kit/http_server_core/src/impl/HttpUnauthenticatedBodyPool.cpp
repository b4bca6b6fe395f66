/*
 * Counts held bytes in total and per source in one static record behind a mutex. take() tests both
 * bounds and adds under a single lock, so concurrent callers cannot exceed them together, and
 * give() returns what was taken. hasRoom() reserves nothing, so a later take() can still be
 * refused.
 */
#include "HttpUnauthenticatedBodyPool.h"

#include "HttpServer.h"

#include <QHash>
#include <QHostAddress>
#include <QMutex>

namespace http_server_core_impl {

namespace {

struct Account
{
    QMutex mutex;
    qint64 total = 0;
    QHash<QString, qint64> bySource;
};

Account& account()
{
    static Account instance;
    return instance;
}

// A bound of zero or less means unlimited. With a bound of 100 and 90 held, 10 bytes fit and 11 do
// not.
bool fits(qint64 bound, qint64 held, qint64 bytes)
{
    return bound <= 0 || held + bytes <= bound;
}

}  // namespace

QString HttpUnauthenticatedBodyPool::sourceOf(const QHostAddress& peerAddress)
{
    bool isIpv4 = false;
    const quint32 ipv4 = peerAddress.toIPv4Address(&isIpv4);
    return isIpv4 ? QHostAddress(ipv4).toString() : peerAddress.toString();
}

bool HttpUnauthenticatedBodyPool::hasRoom(const QString& source, const HttpServerBodyLimits& limits)
{
    Account& a = account();
    QMutexLocker lock(&a.mutex);
    return fits(limits.unauthenticatedBodyPool, a.total, 1)
           && fits(limits.unauthenticatedBodyPoolPerAddress, a.bySource.value(source), 1);
}

bool HttpUnauthenticatedBodyPool::take(const QString& source, qint64 bytes, const HttpServerBodyLimits& limits)
{
    Account& a = account();
    QMutexLocker lock(&a.mutex);
    // The lookup inserts a zero entry for a new source; a refusal removes it again, or refused
    // sources would pile up in the hash.
    qint64& held = a.bySource[source];
    if (!fits(limits.unauthenticatedBodyPool, a.total, bytes)
        || !fits(limits.unauthenticatedBodyPoolPerAddress, held, bytes)) {
        if (held == 0)
            a.bySource.remove(source);
        return false;
    }
    held += bytes;
    a.total += bytes;
    return true;
}

void HttpUnauthenticatedBodyPool::give(const QString& source, qint64 bytes)
{
    if (bytes <= 0)
        return;
    Account& a = account();
    QMutexLocker lock(&a.mutex);
    a.total -= bytes;
    auto it = a.bySource.find(source);
    if (it == a.bySource.end())
        return;
    *it -= bytes;
    // A source that holds nothing loses its entry, so the hash does not grow with past peers.
    if (*it <= 0)
        a.bySource.erase(it);
}

qint64 HttpUnauthenticatedBodyPool::heldBytes()
{
    Account& a = account();
    QMutexLocker lock(&a.mutex);
    return a.total;
}

qint64 HttpUnauthenticatedBodyPool::heldBytesOf(const QString& source)
{
    Account& a = account();
    QMutexLocker lock(&a.mutex);
    return a.bySource.value(source);
}

}  // namespace http_server_core_impl
