#pragma once

#include "HttpHeaders.h"

#include <QString>

namespace http_server_core_impl {

// A byte range from a first position to the end of the body: the only range form served.
class HttpRange
{
public:
    // From a "Range" value holding "bytes=" digits "-"; a last position, further ranges and
    // suffix ranges are ignored.
    static HttpRange createFrom(const QString& text);

    bool isNull() const { return m_isNull; }
    qint64 firstBytePosition() const { return m_firstBytePosition; }

    // Sets "Content-Range" and "Content-Length" for a body of the total size; nothing when null.
    void addToHttpHeaders(HttpHeaders* headers, qint64 totalSize) const;

private:
    bool m_isNull = true;
    qint64 m_firstBytePosition = 0;
};

}  // namespace http_server_core_impl
