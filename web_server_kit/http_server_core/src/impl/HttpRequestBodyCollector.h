#pragma once

#include "HttpMultipartBodyPart.h"
#include "HttpRequestHeadScanner.h"

#include <QByteArray>
#include <QList>
#include <memory>

namespace http_server_core_impl {

class HttpRequestMultipartBodyParser;

// The body of declared length of a request whose head was read ahead, collected whole; for a
// multipart body, parsed: its parts, or the verdict that it is malformed.
struct HttpRequestBodyValue
{
    // The stream offset of the request's head.
    qint64 headOffset = 0;
    QByteArray bytes;
    bool isMultipart = false;
    bool isMalformed = false;
    // The stream bytes from the body's start a multipart verdict holds after: the reader steps
    // over these before taking it. One beyond the declared length: it fails at the next byte.
    qint64 length = 0;
    QList<HttpMultipartBodyPart> parts;
};

// Collects, in the socket's thread, the bodies of declared length that follow the heads read
// ahead, from the same bytes the stand-in's reader gets: the reader steps over a body's bytes
// and takes the body whole instead of copying it. A body costs its bytes as they arrive; a
// multipart body is parsed as it arrives, its parts written to their files here.
class HttpRequestBodyCollector
{
public:
    HttpRequestBodyCollector();
    ~HttpRequestBodyCollector();
    HttpRequestBodyCollector(const HttpRequestBodyCollector&) = delete;
    HttpRequestBodyCollector& operator=(const HttpRequestBodyCollector&) = delete;

    // The next bytes of the stream and the heads they complete, handed to the stand-in in
    // order; appends the bodies these bytes complete.
    void take(const QByteArray& bytes, const QList<HttpRequestHeadValue>& heads, QList<HttpRequestBodyValue>* bodies);
    // Gives up the bodies of the heads before the offset: their requests are read without them.
    void dropBefore(qint64 headOffset);
    // Gives up the body being collected: the stream has ended.
    void dropAll();

private:
    void collect(const QByteArray& bytes, qint64 base, QList<HttpRequestBodyValue>* bodies);
    void parse(const char* bytes, qint64 size, QList<HttpRequestBodyValue>* bodies);

    // The stream offset of the next byte taken.
    qint64 m_offset = 0;
    bool m_isCollecting = false;
    HttpRequestBodyValue m_body;
    qint64 m_bodyStart = 0;
    qint64 m_bodyLength = 0;
    std::unique_ptr<HttpRequestMultipartBodyParser> m_parser;
};

}  // namespace http_server_core_impl
