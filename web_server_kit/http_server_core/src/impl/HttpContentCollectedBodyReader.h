#pragma once

#include "HttpContentReaders.h"

#include <QPointer>

class WorkerThreadSocket;

namespace http_server_core_impl {

class HttpRequestMultipartRawBody;
class HttpRequestRawBody;

// The body of declared length of a head read ahead in the socket's thread, which collects it
// there: the stage steps over the body's bytes as it would read them and then takes the body
// whole, so that this thread copies none of them.
class HttpContentCollectedBodyReader : public HttpContentAbstractBodyReader
{
public:
    HttpContentCollectedBodyReader(HttpRequestRawBody* body, WorkerThreadSocket* socket, qint64 headOffset);

    int read(QIODevice* device) override;
    bool atEnd() const override;

private:
    QPointer<HttpRequestRawBody> m_body;
    WorkerThreadSocket* const m_socket;
    const qint64 m_headOffset;
    qint64 m_passed = 0;
};

// The multipart/form-data body of declared length of a head read ahead, which the socket's
// thread parses with this stage's own parts there: this stage steps over the body's bytes and
// takes the finished parts whole, or fails where the parse failed, after the same bytes.
class HttpContentCollectedMultipartBodyReader : public HttpContentAbstractBodyReader
{
public:
    HttpContentCollectedMultipartBodyReader(HttpRequestMultipartRawBody* body, WorkerThreadSocket* socket,
                                            qint64 headOffset, qint64 length);

    int read(QIODevice* device) override;
    bool atEnd() const override;

private:
    QPointer<HttpRequestMultipartRawBody> m_body;
    WorkerThreadSocket* const m_socket;
    const qint64 m_headOffset;
    const qint64 m_length;
    qint64 m_passed = 0;
};

}  // namespace http_server_core_impl
