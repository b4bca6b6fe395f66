#pragma once

#include "HttpRequestHeadScanner.h"

#include <QByteArray>
#include <QList>

namespace http_server_core_impl {

// The body of declared length of a request whose head was read ahead, collected whole.
struct HttpRequestBodyValue
{
    // The stream offset of the request's head.
    qint64 headOffset = 0;
    QByteArray bytes;
};

// Collects, in the socket's thread, the bodies of declared length that follow the heads read
// ahead, from the same bytes the stand-in's reader gets: the reader steps over a body's bytes
// and takes the body whole instead of copying it. A body costs its bytes as they arrive.
class HttpRequestBodyCollector
{
public:
    // The next bytes of the stream and the heads they complete, handed to the stand-in in
    // order; appends the bodies these bytes complete.
    void take(const QByteArray& bytes, const QList<HttpRequestHeadValue>& heads, QList<HttpRequestBodyValue>* bodies);
    // Gives up the bodies of the heads before the offset: their requests are read without them.
    void dropBefore(qint64 headOffset);

private:
    void collect(const QByteArray& bytes, qint64 base, QList<HttpRequestBodyValue>* bodies);

    // The stream offset of the next byte taken.
    qint64 m_offset = 0;
    bool m_isCollecting = false;
    HttpRequestBodyValue m_body;
    qint64 m_bodyStart = 0;
    qint64 m_bodyLength = 0;
};

}  // namespace http_server_core_impl
