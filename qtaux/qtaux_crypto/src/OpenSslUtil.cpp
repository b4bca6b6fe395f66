#include "OpenSslUtil.h"

#include <openssl/err.h>
#include <openssl/provider.h>

namespace {

// Holds the provider for the life of the process; released before OpenSSL's own clean-up at exit,
// which was registered earlier and so runs later.
class DefaultProvider
{
public:
    DefaultProvider()
        : m_provider(OSSL_PROVIDER_load(nullptr, "default"))
    {
    }
    ~DefaultProvider()
    {
        if (m_provider != nullptr)
            OSSL_PROVIDER_unload(m_provider);
    }
    DefaultProvider(const DefaultProvider&) = delete;
    DefaultProvider& operator=(const DefaultProvider&) = delete;

private:
    OSSL_PROVIDER* m_provider;
};

}  // namespace

void OpenSslUtil::loadDefaultProvider()
{
    // Thread-safe one-time initialisation: cipher objects may be created on several threads.
    static const DefaultProvider provider;
    (void)provider;
}

QByteArray OpenSslUtil::takeLastErrorText(const char* message)
{
    const unsigned long code = ERR_peek_last_error();
    const char* reason = ERR_reason_error_string(code);
    ERR_clear_error();
    return QByteArray(message) + ": " + QByteArray(reason != nullptr ? reason : "unknown")
        + " (0x" + QByteArray::number(quint64(code), 16).rightJustified(8, '0') + ")";
}
