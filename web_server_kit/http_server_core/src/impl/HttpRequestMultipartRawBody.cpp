/*
 * Opens the parts of a multipart body for reading, each by its index and once the last part is
 * there.
 */
#include "HttpRequestMultipartRawBody.h"

#include "HttpMultipartPartDeviceImpl.h"

namespace http_server_core_impl {

HttpRequestMultipartRawBody::HttpRequestMultipartRawBody(const QByteArray& boundary, QObject* parent)
    : HttpRequestBody(parent)
    , m_boundary(boundary)
{
}

HttpMultipartPartDevice* HttpRequestMultipartRawBody::multipartDevice(int index) const
{
    if (!isReadyRead() || index < 0 || index >= m_parts.size())
        return nullptr;
    // Each call creates a new device for the part.
    return new HttpMultipartPartDeviceImpl(m_parts.at(index));
}

}  // namespace http_server_core_impl
