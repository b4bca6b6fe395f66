#include "HttpMultipartPartDeviceImpl.h"

namespace http_server_core_impl {

HttpMultipartPartDeviceImpl::HttpMultipartPartDeviceImpl(const HttpMultipartBodyPart& part, QObject* parent)
    : HttpMultipartPartDevice(part.file() ? part.file()->fileName() : QString(), parent)
    , m_part(part)
{
}

HttpMultipartPartDeviceImpl::~HttpMultipartPartDeviceImpl()
{
    close();
}

}  // namespace http_server_core_impl
