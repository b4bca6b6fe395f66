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

// Keep-alive multipart uploads of one file part of kib KiB to /api/v1/messages/ID/attachments. With
// the id of a message the server stores each as an attachment and answers once it is copied and
// hashed; with an unknown id it reads each body whole and answers 400.
template <typename Load>
auto webAttachments(quint16 port, const QByteArray& auth, const QByteArray& textMessageId, int kib, int connections,
                    int threadCount, Load load)
{
    const QByteArray boundary = "calyteLoadBoundary7d1e";
    const QByteArray body = "--" + boundary
                            + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"load.bin\"\r\n"
                              "Content-Type: application/octet-stream\r\n\r\n"
                            + QByteArray(qsizetype(kib) * 1024, 'a') + "\r\n--" + boundary + "--\r\n";
    const QByteArray request = bench_support::keepAliveRequest(
        "POST", "/api/v1/messages/" + textMessageId + "/attachments",
        auth + "Content-Type: multipart/form-data; boundary=" + boundary + "\r\n", body);
    return load(port, connections, threadCount, qMax(32, 65536 / kib), [&request](int) { return request; });
}
