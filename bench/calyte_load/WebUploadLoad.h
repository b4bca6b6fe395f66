#pragma once

#include "BenchHttpConnection.h"

#include <QByteArray>
#include <QtGlobal>

// Keep-alive posts of bodies of kib KiB that are no JSON, so that the server reads each body
// whole and answers it at once: what a body's size costs the reading of a request. load is the
// Web API mode's keep-alive load (port, connections, threads, count, request of an index).
template <typename Load>
auto webUploads(quint16 port, const QByteArray& auth, const QByteArray& roomId, int kib, int connections,
                int threadCount, Load load)
{
    const QByteArray body(qsizetype(kib) * 1024, 'x');
    const QByteArray request =
        bench_support::jsonRequest("POST", "/api/v1/rooms/" + roomId + "/messages", auth, body);
    return load(port, connections, threadCount, qMax(32, 131072 / kib), [&request](int) { return request; });
}
