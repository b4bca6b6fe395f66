/*
 * Builds the pages response for one room inside run() and hands it out through done(). Connect a
 * receiver before starting the task, since a response emitted to nobody is left without an owner.
 */
#include "CreateTextMessagePagesResponseTask.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

CreateTextMessagePagesResponseTask::CreateTextMessagePagesResponseTask(
    const TextMessagePagesRequest& request, const EntityIdToLastModifiedMap& textMessageIdToLastModifiedMap)
    : m_request(request)
    , m_textMessageIdToLastModifiedMap(textMessageIdToLastModifiedMap)
{
    setAutoDelete(true);
}

void CreateTextMessagePagesResponseTask::run()
{
    emit done(new TextMessagePagesResponse(m_request.requestId(), m_request.roomId(),
                                           m_textMessageIdToLastModifiedMap.paginate(m_request.textMessagesPerPage())));
}

}  // namespace network_message_processor_impl
