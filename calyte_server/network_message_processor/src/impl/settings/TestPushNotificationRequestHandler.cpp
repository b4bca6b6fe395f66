#include "CalyteServer.h"
#include "PushNotificationSender.h"
#include "RequestHandlerOf.h"
#include "TestPushNotificationRequest.h"
#include "UserSession.h"
#include "UserSessionPool.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// Hands a test push for every session of the requester (SenderOnly) or of every user to the push
// sender, which decides whether one goes out; answers at once.
class TestPushNotificationRequestHandler : public RequestHandlerOf<TestPushNotificationRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

Response* TestPushNotificationRequestHandler::handle()
{
    UserSessionPool* pool = server()->userSessionPool();
    const QList<UserSession*> sessions = m_request.target() == TestPushNotificationTarget::SenderOnly
        ? pool->userSessionsByUserId(userId())
        : pool->allUserSessions();
    for (const UserSession* session : sessions)
        server()->pushNotificationSender()->sendTestPushNotification(session->pushDeliveryContext());
    return new TestPushNotificationResponse(m_request.requestId(), ResponseError());
}

CALYTE_REQUEST_HANDLER(TestPushNotificationRequestHandler)

}  // namespace network_message_processor_impl
