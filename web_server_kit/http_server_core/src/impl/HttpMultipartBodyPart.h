#pragma once

#include "HttpHeaders.h"
#include "HttpRequestParams.h"

#include <QSharedPointer>
#include <QTemporaryFile>

namespace http_server_core_impl {

// One received part of a multipart body: its headers, the parameters of its
// "Content-Disposition" header and its content in a closed temporary file, which stays on disk
// while any copy of the part (or a device made from one) lives.
class HttpMultipartBodyPart
{
public:
    // The null part, marked last.
    HttpMultipartBodyPart() = default;
    HttpMultipartBodyPart(bool isLast, const HttpHeaders& headers, const HttpRequestParams& params,
                          const QSharedPointer<QTemporaryFile>& file)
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
    const QSharedPointer<QTemporaryFile>& file() const { return m_file; }

private:
    bool m_isNull = true;
    bool m_isLast = true;
    HttpHeaders m_headers;
    HttpRequestParams m_params;
    QSharedPointer<QTemporaryFile> m_file;
};

}  // namespace http_server_core_impl
