#pragma once

#include "SslCertificateChain.h"

#include <QString>
#include <memory>

struct ssl_ctx_st;

// The server side TLS settings of one certificate chain, shared by every socket accepted under
// it: TLS 1.3, or TLS 1.2 with ECDHE and AES-GCM or ChaCha20-Poly1305 only, the server's order
// of suites, no renegotiation, no session resumption, record buffers released while idle.
class TlsServerContext
{
public:
    // Null, with the reason in the error, when the chain is null or the library refuses it.
    static std::shared_ptr<const TlsServerContext> create(const SslCertificateChain& chain, QString* error);
    ~TlsServerContext();
    TlsServerContext(const TlsServerContext&) = delete;
    TlsServerContext& operator=(const TlsServerContext&) = delete;

    // The texts of OpenSSL's errors queued in this thread, comma-separated; the queue is emptied.
    static QString takeOpenSslErrors();

    ssl_ctx_st* handle() const { return m_context; }
    const SslCertificateChain& chain() const { return m_chain; }

private:
    TlsServerContext(ssl_ctx_st* context, const SslCertificateChain& chain)
        : m_context(context)
        , m_chain(chain)
    {
    }

    ssl_ctx_st* const m_context;
    const SslCertificateChain m_chain;
};
