#include "HttpRequestRawBody.h"

namespace http_server_core_impl {

HttpRequestRawBody::HttpRequestRawBody(qint64 expectedSize, QObject* parent)
    : HttpRequestBody(parent)
    , m_expectedSize(qMax<qint64>(expectedSize, 0))
{
}

}  // namespace http_server_core_impl
