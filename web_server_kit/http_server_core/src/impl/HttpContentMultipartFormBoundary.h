#pragma once

#include <QByteArray>

namespace http_server_core_impl {

// The byte patterns that frame the parts of a multipart/form-data body of one boundary.
class HttpContentMultipartFormBoundary
{
public:
    explicit HttpContentMultipartFormBoundary(const QByteArray& boundary);

    const QByteArray& boundary() const { return m_boundary; }
    // "--" boundary CR LF: the whole first line of a body.
    const QByteArray& firstDelimiter() const { return m_firstDelimiter; }
    // CR LF "--" boundary: the end of a part's content.
    const QByteArray& delimiter() const { return m_delimiter; }
    // A delimiter that another part follows.
    const QByteArray& nextPartDelimiter() const { return m_nextPartDelimiter; }
    // A delimiter after the last part; its length is the look-ahead of the content scan.
    const QByteArray& closeDelimiter() const { return m_closeDelimiter; }

private:
    QByteArray m_boundary;
    QByteArray m_firstDelimiter;
    QByteArray m_delimiter;
    QByteArray m_nextPartDelimiter;
    QByteArray m_closeDelimiter;
};

}  // namespace http_server_core_impl
