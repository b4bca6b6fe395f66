#pragma once

#include "HttpToCalyteProtocolRequestHandler.h"

#include <QString>

namespace http_request_processor_impl {

// GET /api/v1/attachments/{attachmentId}[/{fileName}]: the attachment, or its file when the name is its own.
class GetAttachmentJsonRequestHandler : public HttpToCalyteProtocolRequestHandler
{
public:
    client_server_protocol::Request* createCalyteRequest(CalyteHttpRequestContext* context, const RouteArgs& args,
                                                         JsonResponse* error) const override;
    void onCalyteResponse(CalyteHttpRequestContext* context,
                          const client_server_protocol::Response* response) const override;

    // "inline" only for types a browser shows without running anything (images but SVG, audio,
    // video, PDF, plain text), else "attachment"; the name as an ASCII fallback and in UTF-8.
    static QString contentDisposition(const QString& fileName, const QString& mimeType);
};

}  // namespace http_request_processor_impl
