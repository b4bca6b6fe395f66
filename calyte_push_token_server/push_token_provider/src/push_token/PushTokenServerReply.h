#pragma once

#include "PushTokenServerError.h"
#include "PushTokens.h"

#include <QByteArray>
#include <QString>

// The push-token service's reply: the tokens and the service's error, if it reported one.
class PushTokenServerReply
{
public:
    const PushTokens& pushTokens() const { return m_pushTokens; }
    void setPushTokens(const PushTokens& pushTokens) { m_pushTokens = pushTokens; }
    PushTokenServerError pushTokenServerError() const { return m_pushTokenServerError; }
    const QString& errorDetails() const { return m_errorDetails; }
    void setPushTokenServerError(const PushTokenServerError& error, const QString& details);

    // An empty reply when the body is not JSON.
    static PushTokenServerReply fromJson(const QByteArray& body);

private:
    PushTokens m_pushTokens;
    PushTokenServerError m_pushTokenServerError;
    QString m_errorDetails;
};
