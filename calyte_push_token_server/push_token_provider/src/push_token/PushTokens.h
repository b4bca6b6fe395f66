#pragma once

#include "PushToken.h"

#include <QMetaType>
#include <QString>

// The APNs and the FCM access token, as the push-token service hands them out.
class PushTokens
{
public:
    PushTokens() = default;
    PushTokens(const PushToken& apnsPushToken, const PushToken& fcmPushToken);

    // Only when both tokens are null.
    bool isNull() const { return m_apnsPushToken.isNull() && m_fcmPushToken.isNull(); }
    const PushToken& apnsPushToken() const { return m_apnsPushToken; }
    const PushToken& fcmPushToken() const { return m_fcmPushToken; }

    QString toString() const;

private:
    PushToken m_apnsPushToken;
    PushToken m_fcmPushToken;
};

Q_DECLARE_METATYPE(PushTokens)
