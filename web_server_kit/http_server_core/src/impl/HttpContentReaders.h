#pragma once

#include "HttpHeaders.h"
#include "HttpRequestMethod.h"
#include "HttpRequestRawBody.h"

#include <QPointer>
#include <QString>
#include <memory>

class QIODevice;

namespace http_server_core_impl {

class HttpRequestImpl;

// One incremental stage of reading a request from a device: request line, headers or body.
class HttpContentAbstractReader
{
public:
    enum Type { RequestLine = 0, Headers = 1, Body = 2 };
    enum Status { StatusOk = 0, StatusMalformed = 1, StatusOverLimit = 2 };

    // A request line, each header line and the header block in total.
    static constexpr qint64 MaxLineLength = 32768;
    static constexpr qint64 MaxHeaderBlockLength = 32768;
    static constexpr qint64 MaxBodyLength = 209715200;
    // What a socket buffers ahead of a multipart body, whose size has no bound.
    static constexpr qint64 MultipartReadBufferSize = 1048576;

    virtual ~HttpContentAbstractReader() = default;
    virtual Type type() const = 0;
    // Consumes what it can; StatusOk when complete or waiting for more bytes.
    virtual int read(QIODevice* device) = 0;
    virtual bool atEnd() const = 0;

    static bool isReadable(QIODevice* device);

protected:
    // Takes one line ending in CR LF of at most budget bytes with its end. *complete is false,
    // and nothing is taken, while the line feed has not arrived. A line over the budget, also
    // one whose line feed is still missing, gives StatusOverLimit; a bare LF, a CR inside the
    // line, NUL or any other control byte but HTAB gives StatusMalformed. *line is the line
    // without its CR LF; *length counts the CR LF.
    static int takeLine(QIODevice* device, qint64 budget, QByteArray* line, qint64* length, bool* complete);
};

class HttpContentRequestLineReader : public HttpContentAbstractReader
{
public:
    Type type() const override { return RequestLine; }
    int read(QIODevice* device) override;
    bool atEnd() const override { return m_isComplete; }

    const HttpRequestMethod& method() const { return m_method; }
    const QString& requestTarget() const { return m_requestTarget; }
    const QString& version() const { return m_version; }

private:
    bool m_isComplete = false;
    HttpRequestMethod m_method;
    QString m_requestTarget;
    QString m_version;
};

class HttpContentHeadersReader : public HttpContentAbstractReader
{
public:
    // A block that does not end within byteLimit bytes of the device is malformed; -1 for no
    // limit but the block's own.
    explicit HttpContentHeadersReader(qint64 byteLimit = -1);

    Type type() const override { return Headers; }
    int read(QIODevice* device) override;
    bool atEnd() const override { return m_isComplete; }

    const HttpHeaders& headers() const { return m_headers; }
    // Bytes taken from the device, line ends included.
    qint64 bytesRead() const { return m_totalLength; }

private:
    bool m_isComplete = false;
    HttpHeaders m_headers;
    qint64 m_totalLength = 0;
    qint64 m_byteLimit;
};

class HttpContentAbstractBodyReader : public HttpContentAbstractReader
{
public:
    Type type() const override { return Body; }

    // The body stage for the request's method and headers, after creating its body and
    // attaching it to the request; none when the request's body framing is refused. A
    // multipart/form-data body of a method that carries one has no size bound.
    static std::unique_ptr<HttpContentAbstractBodyReader> createFrom(HttpRequestImpl* request);
    // The length of the body createFrom() reads into memory for the method and headers; false
    // when it would read none that way (a multipart body, a refused framing).
    static bool plainBodyLength(HttpRequestMethod::Value method, const HttpHeaders& headers, qint64* length);
    // The declared length of the multipart/form-data body createFrom() reads for the method and
    // headers; false for another body or one without a declared length.
    static bool multipartBodyLength(HttpRequestMethod::Value method, const HttpHeaders& headers, qint64* length);
};

// Reads exactly the declared number of bytes; bytes beyond stay for the next request.
class HttpContentDefinedSizeBodyReader : public HttpContentAbstractBodyReader
{
public:
    explicit HttpContentDefinedSizeBodyReader(HttpRequestRawBody* body);

    int read(QIODevice* device) override;
    bool atEnd() const override;

private:
    QPointer<HttpRequestRawBody> m_body;
};

}  // namespace http_server_core_impl
