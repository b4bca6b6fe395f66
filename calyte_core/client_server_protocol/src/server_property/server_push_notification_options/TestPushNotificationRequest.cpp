/*
 * Builds the text of a test-push request by hand, with the target shown by name instead of number.
 */
#include "TestPushNotificationRequest.h"

namespace client_server_protocol {

QString testPushNotificationTargetName(TestPushNotificationTarget target)
{
    switch (target) {
    case TestPushNotificationTarget::SenderOnly:
        return QStringLiteral("SenderOnly");
    case TestPushNotificationTarget::AllUsers:
        return QStringLiteral("AllUsers");
    }
    // Reached by numbers outside the enum, because the wire reader casts whatever Int32 it gets: a
    // target of 7 comes out as this name.
    return QStringLiteral("Unknown");
}

QString TestPushNotificationRequest::toString() const
{
    ToStringHelper helper(type().name());
    helper.append(QStringLiteral("isNull"), isNull());
    helper.append(QStringLiteral("requestId"), QString::number(requestId()));
    helper.append(QStringLiteral("target"), testPushNotificationTargetName(m_target));
    return helper.toString();
}

}  // namespace client_server_protocol
