#pragma once

#include "HttpMultipartBodyPart.h"

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <memory>

namespace http_server_core_impl {

class HttpContentMultipartFormBodyReader;
class HttpRequestMultipartRawBody;

// A sequential device that hands out the bytes appended to it.
class HttpRequestBodyFeedDevice : public QIODevice
{
    Q_OBJECT

public:
    HttpRequestBodyFeedDevice();

    void append(const char* bytes, qint64 size);

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;
    bool canReadLine() const override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 readLineData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qsizetype m_position = 0;
};

// Parses a multipart/form-data body of declared length with the request reader's own stage,
// fed the body's bytes as they come, so that its parts' temporary files are written where the
// bytes arrive. Parts of a body not finished go with the parser, their files removed.
class HttpRequestMultipartBodyParser
{
public:
    enum class Verdict { Pending, Complete, Malformed };

    HttpRequestMultipartBodyParser(const QByteArray& boundary, qint64 length);
    ~HttpRequestMultipartBodyParser();
    HttpRequestMultipartBodyParser(const HttpRequestMultipartBodyParser&) = delete;
    HttpRequestMultipartBodyParser& operator=(const HttpRequestMultipartBodyParser&) = delete;

    // The body's next bytes, at most up to its length; once the verdict is in, nothing more is taken.
    Verdict feed(const char* bytes, qint64 size);
    Verdict verdict() const { return m_verdict; }
    // Body bytes fed so far.
    qint64 fed() const { return m_fed; }
    // The stream bytes of the body the verdict comes with: the reader's stage finds it once it
    // has these. A body that is all there and still not complete fails at the first byte after
    // it, one beyond its length.
    qint64 verdictLength() const { return m_verdictLength; }
    // The parts of a complete body, the last one last.
    QList<HttpMultipartBodyPart> takeParts();

private:
    const qint64 m_length;
    qint64 m_fed = 0;
    qint64 m_verdictLength = 0;
    Verdict m_verdict = Verdict::Pending;
    HttpRequestBodyFeedDevice m_device;
    std::unique_ptr<HttpRequestMultipartRawBody> m_body;
    std::unique_ptr<HttpContentMultipartFormBodyReader> m_reader;
};

}  // namespace http_server_core_impl
