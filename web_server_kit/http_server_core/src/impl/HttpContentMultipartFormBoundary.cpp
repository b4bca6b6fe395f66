/*
 * Derives the framing patterns from one boundary; m_delimiter must stay declared before the two
 * built from it, as declaration order initialises.
 */
#include "HttpContentMultipartFormBoundary.h"

namespace http_server_core_impl {

HttpContentMultipartFormBoundary::HttpContentMultipartFormBoundary(const QByteArray& boundary)
    : m_boundary(boundary)
    , m_firstDelimiter("--" + boundary + "\r\n")
    , m_delimiter("\r\n--" + boundary)
    , m_nextPartDelimiter(m_delimiter + "\r\n")
    , m_closeDelimiter(m_delimiter + "--\r\n")
{
}

}  // namespace http_server_core_impl
