#pragma once

#include "HttpContentMultipartFormBodyPartDeviceRingBuffer.h"
#include "HttpContentMultipartFormBodyPartTemporaryFile.h"
#include "HttpContentMultipartFormBoundary.h"
#include "HttpContentReaders.h"
#include "HttpMultipartBodyPart.h"
#include "HttpRequestMultipartRawBody.h"

#include <QPointer>
#include <memory>

namespace http_server_core_impl {

// The content of one part: scanned for the delimiter and written to a temporary file as it
// arrives. The CR LF before the delimiter belongs to the delimiter.
class HttpContentMultipartFormBodyPartBuffer : public HttpContentAbstractBodyReader
{
public:
    // At most limit bytes are taken from the device (-1: no limit); content that does not end
    // within them is malformed.
    HttpContentMultipartFormBodyPartBuffer(const HttpContentMultipartFormBoundary& boundary, qint64 limit);

    int read(QIODevice* device) override;
    bool atEnd() const override { return m_isComplete; }
    bool isLast() const { return m_isLast; }
    // Bytes taken from the device, the delimiter included.
    qint64 bytesRead() const { return m_window.discarded(); }
    // The written file, still open, and the SHA-1 of its content; none when it could not be written.
    std::unique_ptr<QTemporaryFile> take(QByteArray* sha1);

private:
    // The bytes at the window's read position up to the next CR are content.
    bool writeContentRun(QIODevice* device);
    bool writeContent(QIODevice* device, const char* bytes, qint64 size);
    // Waiting for bytes that can no longer come within the limit is malformed.
    int waitForBytes() const { return m_window.isAtLimit() ? StatusMalformed : StatusOk; }

    HttpContentMultipartFormBoundary m_boundary;
    bool m_isComplete = false;
    bool m_isLast = false;
    QByteArray m_scratch;
    HttpContentMultipartFormBodyPartDeviceRingBuffer m_window;
    HttpContentMultipartFormBodyPartTemporaryFile m_writer;
};

// One part: its header block, then its content.
class HttpContentMultipartFormBodyPartReader : public HttpContentAbstractBodyReader
{
public:
    HttpContentMultipartFormBodyPartReader(const HttpContentMultipartFormBoundary& boundary, qint64 limit);

    int read(QIODevice* device) override;
    bool atEnd() const override { return m_isComplete; }
    // The finished part, its file closed; the null part unless complete with a written file.
    HttpMultipartBodyPart result();
    // Ready for the next part, with the bytes still allowed.
    void reset(qint64 limit);
    // Bytes taken from the device for this part.
    qint64 bytesRead() const;

    // The parameters of the "Content-Disposition" header: the pieces between ";" that hold
    // exactly one "=", trimmed, double quotes removed from the value.
    static HttpRequestParams httpHeadersParams(const HttpHeaders& headers);

private:
    HttpContentMultipartFormBoundary m_boundary;
    qint64 m_limit;
    HttpHeaders m_headers;
    bool m_isComplete = false;
    bool m_isLast = false;
    std::unique_ptr<HttpContentHeadersReader> m_headersReader;
    std::unique_ptr<HttpContentMultipartFormBodyPartBuffer> m_buffer;
};

// The body stage of a multipart/form-data request. With a declared length the body is exactly
// that long: what follows the close delimiter within it is dropped, and a close delimiter that
// does not end within it is malformed. Without one, the body ends with its close delimiter.
class HttpContentMultipartFormBodyReader : public HttpContentAbstractBodyReader
{
public:
    // A declaredLength of -1: none.
    HttpContentMultipartFormBodyReader(HttpRequestMultipartRawBody* body, qint64 declaredLength);

    int read(QIODevice* device) override;
    bool atEnd() const override { return m_body.isNull() || m_body->isReadyRead(); }

private:
    int readFirstLine(QIODevice* device);
    void consume(qint64 bytes);

    QPointer<HttpRequestMultipartRawBody> m_body;
    // Bytes of the declared length not yet taken; -1 without one.
    qint64 m_remaining;
    std::unique_ptr<HttpContentMultipartFormBodyPartReader> m_partReader;
    // The last part, appended once the bytes after it are dropped, so that the body is complete
    // only when the stage is.
    HttpMultipartBodyPart m_lastPart;
};

}  // namespace http_server_core_impl
