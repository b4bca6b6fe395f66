#pragma once

#include "AppendAttachmentChunkRequest.h"
#include "AppendAttachmentChunkResponse.h"
#include "RequestHandlerOf.h"

namespace network_message_processor_impl {

// One chunk of an upload: refused at once for an unknown attachment or one not in state 8,
// otherwise handed to the attachment storage, whose completion is answered. A completion with an
// error moves an attachment still uploading to state 9.
class AppendAttachmentChunkRequestHandler
    : public RequestHandlerOf<client_server_protocol::AppendAttachmentChunkRequest>
{
    Q_OBJECT

public:
    using RequestHandlerOf::RequestHandlerOf;

    void startAndDeleteLater() override;

public slots:
    // Every waiting upload handler sees every completion of the storage.
    void onAppendAttachmentChunkDone(const client_server_protocol::AppendAttachmentChunkResponse& response);

private:
    bool m_isDone = false;
};

}  // namespace network_message_processor_impl
