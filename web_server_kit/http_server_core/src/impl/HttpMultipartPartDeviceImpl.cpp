/*
 * Ties a device to a part's file; a part without one gives empty name and hash.
 */
#include "HttpMultipartPartDeviceImpl.h"

namespace http_server_core_impl {

HttpMultipartPartDeviceImpl::HttpMultipartPartDeviceImpl(const HttpMultipartBodyPart& part, QObject* parent)
    : HttpMultipartPartDevice(part.file() ? part.file()->fileName() : QString(), parent)
    , m_part(part)
{
}

HttpMultipartPartDeviceImpl::~HttpMultipartPartDeviceImpl()
{
    // m_part goes before the base class, so closing cannot wait for its destructor.
    close();
}

QByteArray HttpMultipartPartDeviceImpl::receivedContentSha1() const
{
    return m_part.file() ? m_part.file()->sha1() : QByteArray();
}

}  // namespace http_server_core_impl
