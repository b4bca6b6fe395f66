/*
 * Keeps the error and its details together and parses a body through PushTokenJsonUtil.
 */
#include "PushTokenServerReply.h"

#include "PushTokenJsonUtil.h"

void PushTokenServerReply::setPushTokenServerError(const PushTokenServerError& error, const QString& details)
{
    m_pushTokenServerError = error;
    m_errorDetails = details;
}

PushTokenServerReply PushTokenServerReply::fromJson(const QByteArray& body)
{
    PushTokenServerReply reply;
    // The result can be ignored: on failure the reply is still the default one.
    PushTokenJsonUtil::fromJson(body, &reply);
    return reply;
}
