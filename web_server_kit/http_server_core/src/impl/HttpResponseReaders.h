#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QIODevice>
#include <QObject>
#include <QPointer>

class HttpHeaders;
class HttpRequestContext;
class QFile;

namespace http_server_core_impl {

// A source of response bytes that writes itself to an output device in bounded pieces.
class HttpResponseAbstractReader : public QObject
{
public:
    using QObject::QObject;

    virtual bool setBody(QIODevice* source) = 0;
    // Writes at most maxSize bytes to out; the count written, or -1 on failure.
    virtual qint64 read(QIODevice* out, qint64 maxSize) = 0;
    virtual bool atEnd() const = 0;
};

// Copies a window of a source device, with optional bytes before and after it.
class HttpResponsePartitionReader : public HttpResponseAbstractReader
{
public:
    using HttpResponseAbstractReader::HttpResponseAbstractReader;

    // The source is not owned.
    bool setBody(QIODevice* source) override;
    // From begin to end inclusive; an end of -1 reaches the last byte.
    bool setPartition(qint64 begin, qint64 end = -1, const QByteArray& prefix = QByteArray(),
                      const QByteArray& suffix = QByteArray());
    qint64 read(QIODevice* out, qint64 maxSize) override;
    bool atEnd() const override;
    bool isWindowExhausted() const;
    // The source's size when it was set.
    qint64 sourceSize() const { return m_sourceSize; }

private:
    bool isSourceOk() const;

    QPointer<QIODevice> m_source;
    qint64 m_sourceSize = 0;
    qint64 m_begin = -1;
    qint64 m_end = -1;
    QByteArray m_prefix;
    QByteArray m_suffix;
    QByteArray m_scratch;
};

// The status line and the header block of a response, held as bytes. One serves all the
// answers of a connection: each setBody() replaces the block.
class HttpResponseHeadersReader : public HttpResponseAbstractReader
{
public:
    explicit HttpResponseHeadersReader(QObject* parent);

    // The whole of an open, non-empty source.
    bool setBody(QIODevice* source) override;
    // Built after the body reader, so that the framing headers and the final status are in it.
    bool setBody(HttpRequestContext* context);
    qint64 read(QIODevice* out, qint64 maxSize) override;
    bool atEnd() const override { return m_written >= m_block.size(); }
    // Drops the block.
    void clear();

private:
    QByteArray m_block;
    qint64 m_written = 0;
};

// The body of a response; the subclass fixes the framing headers.
class HttpResponseBodyReader : public HttpResponseAbstractReader
{
public:
    using HttpResponseAbstractReader::HttpResponseAbstractReader;

    // Removes every framing header the application set, then picks the reader for the body.
    static HttpResponseBodyReader* createFrom(HttpRequestContext* context, QObject* parent);

    bool setBody(QIODevice* source) override;
    virtual bool setBody(HttpRequestContext* context) = 0;
    qint64 read(QIODevice* out, qint64 maxSize) override;
    bool atEnd() const override;
    bool isBodyOk() const;
    // The whole body, when it is held in memory and goes out in one piece; false for a window of
    // the body or one read from another device.
    virtual bool wholeBodyInMemory(QByteArray*) const { return false; }
    // The open file the body is read from, with its first byte and the file's size when the
    // reader was set up (the size the framing headers give); false for a body of another device.
    bool fileWindow(QFile** file, qint64* begin, qint64* sizeAtStart) const;

protected:
    QPointer<QIODevice> m_body;
    HttpResponsePartitionReader* m_partition = nullptr;
};

class HttpResponseEmptyBodyReader : public HttpResponseBodyReader
{
public:
    using HttpResponseBodyReader::HttpResponseBodyReader;
    using HttpResponseBodyReader::setBody;

    static void removeRelatedHttpHeaders(HttpHeaders* headers);
    bool setBody(HttpRequestContext* context) override;
    qint64 read(QIODevice*, qint64) override { return 0; }
    bool atEnd() const override { return true; }
    bool wholeBodyInMemory(QByteArray* bytes) const override;
};

class HttpResponseContentBodyReader : public HttpResponseBodyReader
{
public:
    using HttpResponseBodyReader::HttpResponseBodyReader;
    using HttpResponseBodyReader::setBody;

    static void removeRelatedHttpHeaders(HttpHeaders* headers);
    bool setBody(HttpRequestContext* context) override;
    bool wholeBodyInMemory(QByteArray* bytes) const override;
};

// Only a transfer coding's headers: no body is ever written chunked.
class HttpResponseChunkedBodyReader
{
public:
    static void removeRelatedHttpHeaders(HttpHeaders* headers);
};

// The body from a first byte to its end ("Partial Content"), or 416 for a first byte past it.
class HttpResponseRangeBodyReader : public HttpResponseBodyReader
{
public:
    using HttpResponseBodyReader::HttpResponseBodyReader;
    using HttpResponseBodyReader::setBody;

    static bool isBodySuitable(HttpRequestContext* context);
    static void removeRelatedHttpHeaders(HttpHeaders* headers);
    bool setBody(HttpRequestContext* context) override;
    // A first byte past the end (416) leaves no body; of a body held in memory, its range.
    bool wholeBodyInMemory(QByteArray* bytes) const override;
};

}  // namespace http_server_core_impl
