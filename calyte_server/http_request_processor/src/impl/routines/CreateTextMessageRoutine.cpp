/*
 * Sends one create request and turns its response into the id of the new message.
 */
#include "CreateTextMessageRoutine.h"

#include "CreateTextMessageResponse.h"
#include "WriteRouteUtil.h"

using namespace client_server_protocol;

namespace http_request_processor_impl {

CreateTextMessageRoutine::CreateTextMessageRoutine(const NativeRequestRoutine* owner, qint64 roomId,
                                                   const QString& text)
    : NativeRequestRoutineOf(owner)
    , m_roomId(roomId)
    , m_text(text)
{
}

void CreateTextMessageRoutine::startAndDeleteLater()
{
    startCalyteRequest(WriteRouteUtil::createTextMessageRequest(m_roomId, 0, m_text));
}

void CreateTextMessageRoutine::onNativeResponse(const CreateTextMessageResponse& response)
{
    // Stored before the report, because a slot of finished may read textMessageId, as
    // CreateTextMessagesRoutine does to attach files to the message.
    m_textMessageId = response.createdTextMessageId();
    reportFinished();
}

}  // namespace http_request_processor_impl
