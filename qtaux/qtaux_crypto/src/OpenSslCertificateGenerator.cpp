/*
 * Builds a private key with its certificate chain in OpenSSL's own types, either newly made and
 * self-signed or read from PEM text, and converts both to Qt's types. An object is filled once by
 * one of the generate methods, then get exports the result through PEM. After a failure
 * getLastErrors reads OpenSSL's error queue, which belongs to the thread, so it must be called on
 * the same thread before other OpenSSL work.
 */
#include "OpenSslCertificateGenerator.h"

#include "SslCertificateChain.h"

#include <QSslCertificate>
#include <QSslKey>
#include <cstring>
#include <memory>
#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

namespace qtaux_network_impl {

namespace {

constexpr long kValiditySeconds = 94608000;  // 1095 days

struct BioDeleter
{
    void operator()(BIO* bio) const { BIO_free(bio); }
};
using BioPtr = std::unique_ptr<BIO, BioDeleter>;

BioPtr readBio(const QByteArray& data)
{
    // The BIO reads directly from the array without copying, so the data must outlive it.
    return BioPtr(BIO_new_mem_buf(data.constData(), int(data.size())));
}

QByteArray bioContent(BIO* bio)
{
    char* bytes = nullptr;
    const long size = BIO_get_mem_data(bio, &bytes);
    // The pointer leads into the BIO's own memory, so the bytes are copied out before the BIO is
    // freed.
    return size > 0 ? QByteArray(bytes, size) : QByteArray();
}

// Hands over the caller's pass phrase; with none it returns 0, so that OpenSSL never falls back to
// asking on a terminal.
int passPhraseCallback(char* buffer, int size, int /*rwflag*/, void* userData)
{
    const auto* passPhrase = static_cast<const QByteArray*>(userData);
    // A phrase longer than OpenSSL's buffer is refused rather than cut, since a shortened phrase
    // would only be a wrong one.
    if (passPhrase == nullptr || passPhrase->isEmpty() || passPhrase->size() > size)
        return 0;
    std::memcpy(buffer, passPhrase->constData(), size_t(passPhrase->size()));
    return int(passPhrase->size());
}

bool isEndOfPemData(unsigned long error)
{
    return ERR_GET_LIB(error) == ERR_LIB_PEM && ERR_GET_REASON(error) == PEM_R_NO_START_LINE;
}

QSsl::KeyAlgorithm keyAlgorithm(const EVP_PKEY* key)
{
    switch (EVP_PKEY_get_base_id(key)) {
    case EVP_PKEY_RSA:
        return QSsl::Rsa;
    case EVP_PKEY_DSA:
        return QSsl::Dsa;
    case EVP_PKEY_EC:
        return QSsl::Ec;
    case EVP_PKEY_DH:
        return QSsl::Dh;
    default:
        return QSsl::Opaque;
    }
}

}  // namespace

OpenSslCertificateGenerator::OpenSslCertificateGenerator()
    : m_key(nullptr)
{
}

OpenSslCertificateGenerator::~OpenSslCertificateGenerator()
{
    // The object owns the key and each certificate in the list. EVP_PKEY_free accepts null, so an
    // object that was never filled needs no special case.
    for (X509* certificate : qAsConst(m_x509Certificates))
        X509_free(certificate);
    EVP_PKEY_free(m_key);
}

bool OpenSslCertificateGenerator::isEmpty() const
{
    return m_key == nullptr && m_x509Certificates.isEmpty();
}

bool OpenSslCertificateGenerator::generate(QSsl::KeyAlgorithm algorithm)
{
    // A failed attempt can leave a key or certificates behind, and then this check refuses the
    // next one; start again with a new object.
    if (!isEmpty())
        return false;
    // Errors left by earlier work on this thread are not this call's.
    ERR_clear_error();

    // The last argument is variadic, so its type must be exact: a size_t for the RSA bits, a curve
    // name for EC.
    switch (algorithm) {
    case QSsl::Rsa:
        m_key = EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", size_t(4096));
        break;
    case QSsl::Ec:
        m_key = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "secp384r1");
        break;
    default:
        return false;
    }
    if (m_key == nullptr)
        return false;

    X509* certificate = X509_new();
    if (certificate == nullptr)
        return false;
    // Stored at once, so the destructor frees the certificate if one of the next steps fails.
    m_x509Certificates.append(certificate);
    if (ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1) != 1
        || X509_gmtime_adj(X509_getm_notBefore(certificate), 0) == nullptr
        || X509_gmtime_adj(X509_getm_notAfter(certificate), kValiditySeconds) == nullptr)
        return false;
    if (X509_set_pubkey(certificate, m_key) != 1)
        return false;
    // Issuer and subject are the same name, as a self-signed certificate requires.
    if (X509_set_issuer_name(certificate, X509_get_subject_name(certificate)) != 1)
        return false;
    // Signing comes last because the signature covers all the fields set above. The result is the
    // signature's length, or 0 on failure.
    return X509_sign(certificate, m_key, EVP_sha384()) > 0;
}

bool OpenSslCertificateGenerator::generate(const QByteArray& certificatePem, const QByteArray& privateKeyPem,
                                           const QByteArray& passPhrase)
{
    if (!isEmpty())
        return false;
    // The loop below is judged by the last error in the queue, so an older one would make a good
    // chain look damaged.
    ERR_clear_error();

    BioPtr certificateBio = readBio(certificatePem);
    if (!certificateBio)
        return false;
    while (X509* certificate = PEM_read_bio_X509(certificateBio.get(), nullptr, passPhraseCallback, nullptr))
        m_x509Certificates.append(certificate);
    // Running out of PEM blocks is the loop's normal end and leaves one error behind; anything
    // else is a damaged certificate, which must not silently shorten the chain.
    const unsigned long readError = ERR_peek_last_error();
    if (readError != 0 && !isEndOfPemData(readError))
        return false;
    // Drops the expected end-of-data error, so that getLastErrors does not report it if the key
    // fails next.
    ERR_clear_error();
    if (m_x509Certificates.isEmpty())
        return false;

    BioPtr keyBio = readBio(privateKeyPem);
    if (!keyBio)
        return false;
    // The cast only satisfies the parameter's type; the callback reads the phrase through a const
    // pointer.
    m_key = PEM_read_bio_PrivateKey(keyBio.get(), nullptr, passPhraseCallback,
                                    const_cast<QByteArray*>(&passPhrase));
    if (m_key == nullptr)
        return false;
    // The key has to belong to the first certificate, so the server's own certificate must precede
    // its issuers in the PEM text.
    return X509_check_private_key(m_x509Certificates.first(), m_key) == 1;
}

void OpenSslCertificateGenerator::get(SslCertificateChain* chain) const
{
    // On this and each later early return, chain keeps its previous value.
    if (m_key == nullptr || m_x509Certificates.isEmpty())
        return;

    BioPtr certificateBio(BIO_new(BIO_s_mem()));
    // The unencrypted key text is wiped when the memory is released.
    BioPtr keyBio(BIO_new(BIO_s_secmem()));
    if (!certificateBio || !keyBio)
        return;
    for (X509* certificate : m_x509Certificates) {
        if (PEM_write_bio_X509(certificateBio.get(), certificate) != 1)
            return;
    }
    // Without a cipher or phrase the key is written as plain text, which QSslKey can then read
    // without a phrase.
    if (PEM_write_bio_PrivateKey(keyBio.get(), m_key, nullptr, nullptr, 0, nullptr, nullptr) != 1)
        return;

    const QList<QSslCertificate> certificates = QSslCertificate::fromData(bioContent(certificateBio.get()), QSsl::Pem);
    QByteArray keyPem = bioContent(keyBio.get());
    const QSslKey key(keyPem, keyAlgorithm(m_key), QSsl::Pem, QSsl::PrivateKey);
    // bioContent made an ordinary copy of the key text, which the secure BIO does not wipe, so it
    // is cleared once QSslKey has parsed it.
    OPENSSL_cleanse(keyPem.data(), size_t(keyPem.size()));
    *chain = SslCertificateChain(certificates, key);
}

QStringList OpenSslCertificateGenerator::getLastErrors() const
{
    BioPtr bio(BIO_new(BIO_s_mem()));
    if (!bio)
        return {};
    // Printing also empties the queue, so a second call returns no lines.
    ERR_print_errors(bio.get());
    QStringList lines;
    for (const QString& line : QString::fromUtf8(bioContent(bio.get())).split(QLatin1Char('\n'))) {
        if (!line.isEmpty())
            lines.append(line);
    }
    return lines;
}

}  // namespace qtaux_network_impl
