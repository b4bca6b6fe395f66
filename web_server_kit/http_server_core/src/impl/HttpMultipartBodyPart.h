#pragma once

#include "HttpHeaders.h"
#include "HttpRequestParams.h"

#include <QSharedPointer>
#include <QString>
#include <memory>

class QTemporaryFile;
class QThreadPool;

namespace http_server_core_impl {

// A part's finished temporary file by its name: no descriptor stays open (a temporary file that
// is closed keeps its descriptor until it is destroyed), and the file is removed when the last
// holder lets it go.
class HttpMultipartBodyPartFile
{
public:
    // Names the open file on disk and releases its descriptor; none when it has no name there.
    // The SHA-1 of its content as written, if known.
    static QSharedPointer<HttpMultipartBodyPartFile> fromTemporaryFile(std::unique_ptr<QTemporaryFile> file,
                                                                       const QByteArray& sha1 = QByteArray());
    // A file of this size or more is closed in a thread of its own once its name is removed.
    static constexpr qint64 LargeFileSize = 1048576;
    ~HttpMultipartBodyPartFile();
    HttpMultipartBodyPartFile(const HttpMultipartBodyPartFile&) = delete;
    HttpMultipartBodyPartFile& operator=(const HttpMultipartBodyPartFile&) = delete;

    const QString& fileName() const { return m_fileName; }
    const QByteArray& sha1() const { return m_sha1; }

private:
    HttpMultipartBodyPartFile(const QString& fileName, const QByteArray& sha1)
        : m_fileName(fileName)
        , m_sha1(sha1)
    {
    }
    static QThreadPool* closingPool();

    QString m_fileName;
    QByteArray m_sha1;
};

// One received part of a multipart body: its headers, the parameters of its
// "Content-Disposition" header and its content in a temporary file, which stays on disk while
// any copy of the part (or a device made from one) lives.
class HttpMultipartBodyPart
{
public:
    // The null part, marked last.
    HttpMultipartBodyPart() = default;
    HttpMultipartBodyPart(bool isLast, const HttpHeaders& headers, const HttpRequestParams& params,
                          const QSharedPointer<HttpMultipartBodyPartFile>& file)
        : m_isNull(false)
        , m_isLast(isLast)
        , m_headers(headers)
        , m_params(params)
        , m_file(file)
    {
    }

    bool isNull() const { return m_isNull; }
    bool isLast() const { return m_isLast; }
    const HttpHeaders& headers() const { return m_headers; }
    const HttpRequestParams& params() const { return m_params; }
    const QSharedPointer<HttpMultipartBodyPartFile>& file() const { return m_file; }

private:
    bool m_isNull = true;
    bool m_isLast = true;
    HttpHeaders m_headers;
    HttpRequestParams m_params;
    QSharedPointer<HttpMultipartBodyPartFile> m_file;
};

}  // namespace http_server_core_impl
