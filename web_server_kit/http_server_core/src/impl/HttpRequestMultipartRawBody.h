/*
 * Holds the parsed parts and the boundary of a multipart body. Parts are appended in order, and a
 * final one marked as last makes the body ready, which is also when devices for the parts can be
 * had.
 */
#pragma once

#include "HttpContentMultipartFormBoundary.h"
#include "HttpMultipartBodyPart.h"
#include "HttpRequestBody.h"

#include <QList>

namespace http_server_core_impl {

// A multipart/form-data body: its parts in arrival order, each in a temporary file.
class HttpRequestMultipartRawBody : public HttpRequestBody
{
    Q_OBJECT

public:
    explicit HttpRequestMultipartRawBody(const QByteArray& boundary, QObject* parent = nullptr);

    bool isReadyRead() const override { return !m_parts.isEmpty() && m_parts.last().isLast(); }
    // Empty even when the body is ready, as the content is reached part by part through
    // multipartDevice.
    QByteArray data() const override { return QByteArray(); }
    HttpMultipartPartDevice* multipartDevice(int index) const override;

    const HttpContentMultipartFormBoundary& boundary() const { return m_boundary; }
    const QList<HttpMultipartBodyPart>& parts() const { return m_parts; }
    void append(const HttpMultipartBodyPart& part) { m_parts.append(part); }

private:
    HttpContentMultipartFormBoundary m_boundary;
    QList<HttpMultipartBodyPart> m_parts;
};

}  // namespace http_server_core_impl
