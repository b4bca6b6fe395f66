/*
 * Passes a frame confirmation to the quality manager of the session it arrived on, the same
 * manager TransmitSvcVideoFrameRequestHandler asks to make that receiver's frame events.
 */
#include "SvcVideoFrameEventConfirmationCommandHandler.h"

#include "SvcVideoQualityManager.h"
#include "UserSession.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

void SvcVideoFrameEventConfirmationCommandHandler::handle(const SvcVideoFrameEventConfirmationCommand& command,
                                                          CalyteServer*, UserSession* session, TcpConnection*)
{
    session->svcVideoQualityManager()->onVideoFrameConfirmation(command);
}

}  // namespace network_message_processor_impl
