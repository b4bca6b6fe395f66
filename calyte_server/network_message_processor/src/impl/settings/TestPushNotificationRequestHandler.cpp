#include "TestPushNotificationRequestHandler.h"

#include "CalyteServer.h"
#include "PushNotificationSender.h"
#include "UserSession.h"
#include "UserSessionPool.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

TestPushNotificationRequestHandler::TestPushNotificationRequestHandler(const TestPushNotificationRequest& request)
    : m_request(request)
{
}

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

}  // namespace network_message_processor_impl
