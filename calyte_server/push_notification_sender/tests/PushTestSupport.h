#pragma once

#include "LogCapture.h"
#include "PushServiceEndpoints.h"

#include <QByteArray>
#include <QStringList>

namespace push_test_support {

// Sets the process-wide endpoints for one test and puts the previous ones back.
class EndpointsScope
{
public:
    explicit EndpointsScope(const PushServiceEndpoints& endpoints);
    ~EndpointsScope();
    EndpointsScope(const EndpointsScope&) = delete;
    EndpointsScope& operator=(const EndpointsScope&) = delete;

private:
    PushServiceEndpoints m_previous;
};

// The defaults with the push-token service at the given base address.
PushServiceEndpoints endpointsWithTokenService(const QUrl& baseUrl);

// A token or key in every form a log line could show it: as text, in hex and in Base64.
QStringList secretForms(const QByteArray& secret);
// Fails the test for every secret that some captured message contains.
void expectNoSecretsLogged(const test_support::LogCapture& log, const QStringList& secrets);

}  // namespace push_test_support
