#pragma once

#include "HttpHeaders.h"
#include "HttpRequestMethod.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace http_server_core_impl {

// A request head read ahead, with its place in the connection's byte stream.
struct HttpRequestHeadValue
{
    qint64 offset = 0;
    qint64 size = 0;
    // The declared length of the body that follows it, a multipart/form-data body or another.
    qint64 bodyLength = 0;
    bool isMultipart = false;
    HttpRequestMethod method;
    QString target;
    QString version;
    HttpHeaders headers;
};

// Reads the heads of a connection's requests from its byte stream ahead of the request reader,
// in the socket's thread, with the reader's own stages: each head that is complete and valid,
// of a request framed by a declared length or none. At anything else (a malformed or unbounded
// head, a transfer coding, a multipart body without a declared length) it stops for good, and
// the reader reads the rest by itself as it would anyway.
class HttpRequestHeadScanner
{
public:
    // The next bytes of the stream; appends the heads they complete.
    void take(const QByteArray& bytes, QList<HttpRequestHeadValue>* heads);
    bool isStopped() const { return m_state == State::Stopped; }

private:
    enum class State { Head, Body, Stopped };

    // False when the request reader would not read the bytes as one head of a plain request.
    bool parseHead(QByteArray bytes, HttpRequestHeadValue* head);
    void stop();

    State m_state = State::Head;
    // Stream offset of the head being read.
    qint64 m_offset = 0;
    // The start of a head cut between two reads.
    QByteArray m_head;
    qint64 m_bodyLeft = 0;
};

}  // namespace http_server_core_impl
