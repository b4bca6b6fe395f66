#include "TlsServerContext.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>

namespace {

// Forward secrecy and AEAD only; the TLS 1.3 suites are the library's own.
constexpr const char* kTls12Ciphers = "ECDHE-ECDSA-AES256-GCM-SHA384:ECDHE-RSA-AES256-GCM-SHA384:"
                                      "ECDHE-ECDSA-CHACHA20-POLY1305:ECDHE-RSA-CHACHA20-POLY1305:"
                                      "ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-RSA-AES128-GCM-SHA256";

X509* readCertificate(const QByteArray& pem)
{
    BIO* bio = BIO_new_mem_buf(pem.constData(), int(pem.size()));
    X509* certificate = bio != nullptr ? PEM_read_bio_X509(bio, nullptr, nullptr, nullptr) : nullptr;
    BIO_free(bio);
    return certificate;
}

EVP_PKEY* readKey(const QByteArray& pem)
{
    BIO* bio = BIO_new_mem_buf(pem.constData(), int(pem.size()));
    EVP_PKEY* key = bio != nullptr ? PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr) : nullptr;
    BIO_free(bio);
    return key;
}

bool useChain(SSL_CTX* context, const SslCertificateChain& chain)
{
    const QList<QSslCertificate>& certificates = chain.certificates();
    for (qsizetype i = 0; i < certificates.size(); ++i) {
        X509* certificate = readCertificate(certificates.at(i).toPem());
        if (certificate == nullptr)
            return false;
        // The leaf is referenced by the context, a chain certificate taken over when added.
        const bool used = i == 0 ? SSL_CTX_use_certificate(context, certificate) == 1
                                 : SSL_CTX_add0_chain_cert(context, certificate) == 1;
        if (i == 0 || !used)
            X509_free(certificate);
        if (!used)
            return false;
    }
    EVP_PKEY* key = readKey(chain.privateKey().toPem());
    if (key == nullptr)
        return false;
    const bool used = SSL_CTX_use_PrivateKey(context, key) == 1;
    EVP_PKEY_free(key);
    return used && SSL_CTX_check_private_key(context) == 1;
}

}  // namespace

QString TlsServerContext::takeOpenSslErrors()
{
    QString text;
    while (const unsigned long code = ERR_get_error()) {
        char buffer[256];
        ERR_error_string_n(code, buffer, sizeof buffer);
        if (!text.isEmpty())
            text += QStringLiteral(", ");
        text += QString::fromLatin1(buffer);
    }
    return text;
}

std::shared_ptr<const TlsServerContext> TlsServerContext::create(const SslCertificateChain& chain, QString* error)
{
    if (chain.isNull() || chain.certificates().isEmpty()) {
        *error = QStringLiteral("No certificate chain");
        return nullptr;
    }
    ERR_clear_error();
    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    if (context == nullptr) {
        *error = takeOpenSslErrors();
        return nullptr;
    }
    SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION);
    SSL_CTX_set_options(context, SSL_OP_NO_COMPRESSION | SSL_OP_NO_RENEGOTIATION | SSL_OP_CIPHER_SERVER_PREFERENCE
                                     | SSL_OP_NO_TICKET);
    // Nothing is kept per session: no server cache, no tickets. TLS 1.3 would still send its
    // tickets after the handshake unasked; a client that never reads them and closes right after
    // its request resets the connection, and its last bytes are lost before the server reads them.
    SSL_CTX_set_session_cache_mode(context, SSL_SESS_CACHE_OFF);
    SSL_CTX_set_num_tickets(context, 0);
    SSL_CTX_set_mode(context, SSL_MODE_RELEASE_BUFFERS | SSL_MODE_ENABLE_PARTIAL_WRITE
                                  | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    SSL_CTX_set_verify(context, SSL_VERIFY_NONE, nullptr);
    if (SSL_CTX_set_cipher_list(context, kTls12Ciphers) != 1 || !useChain(context, chain)) {
        *error = takeOpenSslErrors();
        if (error->isEmpty())
            *error = QStringLiteral("The certificate chain or its key cannot be read");
        SSL_CTX_free(context);
        return nullptr;
    }
    return std::shared_ptr<const TlsServerContext>(new TlsServerContext(context, chain));
}

TlsServerContext::~TlsServerContext()
{
    SSL_CTX_free(m_context);
}
