#pragma once

#include "HttpMultipartBodyPart.h"
#include "HttpMultipartPartDevice.h"

namespace http_server_core_impl {

// A file device of its own on the name of a part's temporary file, unopened: reading starts at
// the part's first byte. It keeps the file on disk while it lives, also after the request.
class HttpMultipartPartDeviceImpl : public HttpMultipartPartDevice
{
    Q_OBJECT

public:
    explicit HttpMultipartPartDeviceImpl(const HttpMultipartBodyPart& part, QObject* parent = nullptr);
    // Closed before the part lets the file go.
    ~HttpMultipartPartDeviceImpl() override;

    const HttpHeaders& headers() const override { return m_part.headers(); }
    const HttpRequestParams& params() const override { return m_part.params(); }
    QByteArray receivedContentSha1() const override;

private:
    HttpMultipartBodyPart m_part;
};

}  // namespace http_server_core_impl
