#include "CalyteServer.h"
#include "CreateTextMessagePagesResponseTask.h"
#include "Engine.h"
#include "RequestHandlerOf.h"
#include "TextMessageEngine.h"
#include "TextMessagePagesRequest.h"

#include <QThreadPool>

using namespace client_server_protocol;

namespace network_message_processor_impl {

// The checksummed pages of one room's messages. The map is read here; the pages are cut and hashed
// on the global thread pool, and the answer follows when the task is done.
class TextMessagePagesRequestHandler : public RequestHandlerOf<TextMessagePagesRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    void startAndDeleteLater() override;
};

void TextMessagePagesRequestHandler::startAndDeleteLater()
{
    // The storage is read on the main thread; the task gets a copy.
    auto* task = new CreateTextMessagePagesResponseTask(
        m_request, server()->engine()->textMessageEngine()->textMessageIdToLastModifiedMap(m_request.roomId()));
    // The task lives on this thread and emits from a pool thread: finalize runs queued here.
    connect(task, &CreateTextMessagePagesResponseTask::done, this,
            [this](TextMessagePagesResponse* response) { finalize(response); });
    QThreadPool::globalInstance()->start(task, 0);
}

CALYTE_REQUEST_HANDLER(TextMessagePagesRequestHandler)

}  // namespace network_message_processor_impl
