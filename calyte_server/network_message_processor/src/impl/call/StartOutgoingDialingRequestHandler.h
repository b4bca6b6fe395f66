#pragma once

#include "RequestHandler.h"
#include "StartOutgoingDialingRequest.h"

class UserSession;

namespace network_message_processor_impl {

// The caller dials members of a room: each connected session of each callee rings, a session kept
// while its client is away gets a VoIP push, and every callee who cannot ring (not a member, the
// caller himself, not logged in) is reported to the caller with a CallEndedEvent, before the
// answer. Nothing is remembered of the call.
class StartOutgoingDialingRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit StartOutgoingDialingRequestHandler(const client_server_protocol::StartOutgoingDialingRequest& request);

    client_server_protocol::Response* handle() override;

private:
    void sendCalleeIsWrongErrors(const FlatSet<qint64>& wrongCalleeUserIds);
    void sendIncomingCallEvent(qint64 calleeUserId);
    void sendIncomingCallEvent(UserSession* calleeSession);
    void sendVoIPPushNotification(UserSession* calleeSession);

    const client_server_protocol::StartOutgoingDialingRequest m_request;
};

}  // namespace network_message_processor_impl
