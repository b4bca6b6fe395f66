#pragma once

#include "AttachmentsResponse.h"
#include "TypedRouteHandler.h"

#include <QString>

namespace http_request_processor_impl {

// GET /api/v1/attachments/{attachmentId}[/{fileName}]: the attachment, or its file when the name is its own.
class GetAttachmentJsonRequestHandler
    : public NativeRouteHandler<client_server_protocol::AttachmentsResponse, RouteId::AttachmentId>
{
public:
    client_server_protocol::Request* createRequest(CalyteHttpRequestContext* context, const Path& path,
                                                   JsonResponse* error) const override;
    void onResponse(CalyteHttpRequestContext* context,
                    const client_server_protocol::AttachmentsResponse& response) const override;

    // "inline" only for types a browser shows without running anything (images but SVG, audio,
    // video, PDF, plain text), else "attachment"; the name as an ASCII fallback and in UTF-8.
    static QString contentDisposition(const QString& fileName, const QString& mimeType);
};

}  // namespace http_request_processor_impl
