#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// Who receives a test push. Any number is kept as it is read; only SenderOnly narrows the pushes.
enum class TestPushNotificationTarget : qint32 {
    SenderOnly = 0,  // every session of the requesting user
    AllUsers = 1,    // every user session of every user
};

// "SenderOnly", "AllUsers", or "Unknown" for any other number.
QString testPushNotificationTargetName(TestPushNotificationTarget target);

namespace message_body::wire {

// The target as Int32, every number kept.
struct TestPushNotificationTargetNumber
{
    static constexpr int width = 1;
    static void write(ArgList* args, TestPushNotificationTarget target) { args->appendInt32(qint32(target)); }
    static bool read(ArgReader* reader, TestPushNotificationTarget* target)
    {
        *target = TestPushNotificationTarget(reader->nextInt32());
        return true;
    }
};

}  // namespace message_body::wire

// An administrator has test pushes sent to the sessions that target names.
class TestPushNotificationRequest : public RequestOf<TestPushNotificationRequest>
{
public:
    TestPushNotificationRequest() = default;
    TestPushNotificationRequest(int requestId, TestPushNotificationTarget target)
        : RequestOf(requestId)
        , m_target(target)
    {
    }

    TestPushNotificationTarget target() const { return m_target; }

    static auto body() { return declareBody(CALYTE_ITEM_AS(TestPushNotificationTargetNumber, m_target)); }

    // Labels without the member prefix; "isNull" is an ordinary item, shown for the null object too.
    QString toString() const override;

private:
    TestPushNotificationTarget m_target = TestPushNotificationTarget::SenderOnly;
};

class TestPushNotificationResponse : public SimpleResponseOf<TestPushNotificationResponse>
{
public:
    using SimpleResponseOf::SimpleResponseOf;
};

}  // namespace client_server_protocol
