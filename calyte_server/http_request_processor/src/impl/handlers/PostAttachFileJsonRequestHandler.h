#pragma once

#include "HttpRequestHandler.h"

namespace http_request_processor_impl {

// POST /api/v1/messages/{id}/attachments: the file parts of a multipart form become attachments
// of the message, each answered once its stored copy is verified.
class PostAttachFileJsonRequestHandler : public HttpRequestHandler
{
public:
    const RequestHandlerMatcher& matcher() const override;
    void onHttpRequest(CalyteHttpRequestContext* context) override;
};

}  // namespace http_request_processor_impl
