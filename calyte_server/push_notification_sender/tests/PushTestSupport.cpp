/*
 * Swaps the process-wide push endpoints for the length of a scope, and checks captured log output
 * for secrets in several encodings.
 */
#include "PushTestSupport.h"

#include <gtest/gtest.h>

namespace push_test_support {

// The old endpoints are saved before the body replaces them, so nested scopes must end in reverse
// order for the first ones to come back.
EndpointsScope::EndpointsScope(const PushServiceEndpoints& endpoints)
    : m_previous(PushServiceEndpoints::current())
{
    PushServiceEndpoints::setCurrent(endpoints);
}

EndpointsScope::~EndpointsScope()
{
    PushServiceEndpoints::setCurrent(m_previous);
}

PushServiceEndpoints endpointsWithTokenService(const QUrl& baseUrl)
{
    PushServiceEndpoints endpoints;
    endpoints.setPushTokenServiceUrl(baseUrl);
    return endpoints;
}

QStringList secretForms(const QByteArray& secret)
{
    return {QString::fromLatin1(secret), QString::fromLatin1(secret.toHex()), QString::fromLatin1(secret.toBase64())};
}

void expectNoSecretsLogged(const test_support::LogCapture& log, const QStringList& secrets)
{
    for (const QString& secret : secrets) {
        // An empty string is part of any text, so searching for it would prove nothing about a
        // leak.
        if (!secret.isEmpty()) {
            EXPECT_FALSE(log.contains(secret)) << "logged: " << secret.toStdString();
        }
    }
}

}  // namespace push_test_support
