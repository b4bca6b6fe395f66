#include "TextMessagePagesRequestHandler.h"

#include "CalyteServer.h"
#include "CreateTextMessagePagesResponseTask.h"
#include "Engine.h"
#include "TextMessageEngine.h"

#include <QThreadPool>

using namespace client_server_protocol;

namespace network_message_processor_impl {

TextMessagePagesRequestHandler::TextMessagePagesRequestHandler(const TextMessagePagesRequest& request)
    : m_request(request)
{
}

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

}  // namespace network_message_processor_impl
