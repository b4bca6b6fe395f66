/*
 * Makes test certificates with OpenSSL and hands them out as Qt and toolkit types. issue() creates
 * one key and signed certificate, toPem() and toChain() carry it over as PEM text, and the
 * Certificates constructor does so for two CAs and three leaves. All of that lives in one static
 * object behind certificates(), so the first accessor to reach it pays for the key generation and
 * changes the process's default TLS configuration. A step that fails while certificates are made
 * ends the process through qFatal, so callers have no error to handle.
 */
#include "TestCertificates.h"

#include "FileUtil.h"
#include "SslCertificateFactory.h"

#include <QSslConfiguration>
#include <QStringList>
#include <QtGlobal>
#include <memory>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace test_support {

namespace {

constexpr char kOtherHostName[] = "other-host.test";

struct KeyDeleter
{
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertificateDeleter
{
    void operator()(X509* certificate) const { X509_free(certificate); }
};
struct BioDeleter
{
    void operator()(BIO* bio) const { BIO_free(bio); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyDeleter>;
using CertificatePtr = std::unique_ptr<X509, CertificateDeleter>;

// Move-only, because it owns both OpenSSL objects; callers that need to sign with it pass a
// pointer.
struct Issued
{
    KeyPtr key;
    CertificatePtr certificate;
};

void check(bool ok, const char* step)
{
    if (!ok)
        qFatal("Test certificate: %s failed", step);
}

void addExtension(X509* certificate, X509* issuer, int nid, const char* value)
{
    X509V3_CTX context;
    // The context starts uninitialised and X509V3_set_ctx leaves the database pointer alone, so it
    // is set to null here.
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    check(extension != nullptr && X509_add_ext(certificate, extension, -1) == 1, "extension");
    // X509_add_ext stores a copy, so this one still has to be freed here.
    X509_EXTENSION_free(extension);
}

// An hour in the past, so that a certificate is already valid when it is used at once.
constexpr long kDefaultNotBefore = -3600;
constexpr long kDefaultNotAfter = 7 * 24 * 3600;

// A CA when subjectAltName is empty; the issuer null makes it self-signed. Valid from now plus
// notBefore until now plus notAfter (seconds).
Issued issue(const char* commonName, const char* subjectAltName, const Issued* issuer,
             long notBefore = kDefaultNotBefore, long notAfter = kDefaultNotAfter)
{
    // Gives each certificate its own serial number: the trusted CA gets 1000, the stranger CA 1001
    // and the three fixed leaves 1002 to 1004.
    static long serial = 1000;
    Issued result{KeyPtr(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256")), CertificatePtr(X509_new())};
    X509* certificate = result.certificate.get();
    check(result.key && certificate != nullptr, "key generation");
    X509_NAME* name = X509_get_subject_name(certificate);
    // The two time calls take offsets in seconds from the current time, and the first call to fail
    // skips the rest.
    check(X509_set_version(certificate, X509_VERSION_3) == 1
              && ASN1_INTEGER_set(X509_get_serialNumber(certificate), serial++) == 1
              && X509_gmtime_adj(X509_getm_notBefore(certificate), notBefore) != nullptr
              && X509_gmtime_adj(X509_getm_notAfter(certificate), notAfter) != nullptr
              && X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                            reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0)
                     == 1
              && X509_set_pubkey(certificate, result.key.get()) == 1,
          "certificate fields");
    X509* issuerCertificate = issuer != nullptr ? issuer->certificate.get() : certificate;
    // Must follow the subject entry above: a self-signed certificate copies its own subject name
    // here.
    check(X509_set_issuer_name(certificate, X509_get_subject_name(issuerCertificate)) == 1, "issuer");
    if (subjectAltName[0] == '\0') {
        addExtension(certificate, issuerCertificate, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(certificate, issuerCertificate, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        addExtension(certificate, issuerCertificate, NID_basic_constraints, "CA:FALSE");
        addExtension(certificate, issuerCertificate, NID_ext_key_usage, "serverAuth");
        addExtension(certificate, issuerCertificate, NID_subject_alt_name, subjectAltName);
    }
    EVP_PKEY* signingKey = issuer != nullptr ? issuer->key.get() : result.key.get();
    // Signing comes last because the signature covers the fields and extensions set before.
    // X509_sign returns the signature's length, not 1, hence the comparison with zero.
    check(X509_sign(certificate, signingKey, EVP_sha256()) > 0, "signing");
    return result;
}

QByteArray toPem(X509* certificate)
{
    std::unique_ptr<BIO, BioDeleter> bio(BIO_new(BIO_s_mem()));
    check(bio && PEM_write_bio_X509(bio.get(), certificate) == 1, "certificate PEM");
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    // Copies the bytes, since the buffer belongs to the BIO and goes with it on return.
    return QByteArray(data, int(size));
}

QByteArray toPem(EVP_PKEY* key)
{
    std::unique_ptr<BIO, BioDeleter> bio(BIO_new(BIO_s_mem()));
    // The null cipher writes the key unencrypted, so reading it back takes no passphrase.
    check(bio && PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) == 1, "key PEM");
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    return QByteArray(data, int(size));
}

// Through the toolkit's loader, as the server loads its own certificate files.
SslCertificateChain toChain(const Issued& leaf, const Issued& ca)
{
    QStringList errors;
    // The leaf goes before its CA, the order in which a TLS server sends a chain.
    const SslCertificateChain chain = SslCertificateFactory::createFromPemData(
        toPem(leaf.certificate.get()) + toPem(ca.certificate.get()), toPem(leaf.key.get()), QByteArray(), &errors);
    if (chain.isNull())
        qFatal("Test certificate chain: %s", qPrintable(errors.join(QStringLiteral("; "))));
    return chain;
}

// The address needs an entry of type IP, as clients do not match an address against DNS entries.
constexpr char kLocalNames[] = "DNS:localhost,IP:127.0.0.1";

struct Certificates
{
    // The CA lasts 20 years, 630,720,000 seconds, which still fits a 32-bit int; it so outlives
    // leaves issued later with their own validity.
    Certificates()
        : ca(issue("Calyte Test CA", "", nullptr, kDefaultNotBefore, 20 * 365 * 24 * 3600))
    {
        // Lives only in this constructor and is not added to the configuration below, so the chain
        // it signs fails verification.
        const Issued strangerCa = issue("Calyte Untrusted Test CA", "", nullptr);
        const QByteArray otherNames = QByteArray("DNS:") + kOtherHostName;
        caCertificate = QSslCertificate(toPem(ca.certificate.get()), QSsl::Pem);
        localhost = toChain(issue("localhost", kLocalNames, &ca), ca);
        otherHost = toChain(issue(kOtherHostName, otherNames.constData(), &ca), ca);
        untrusted = toChain(issue("localhost", kLocalNames, &strangerCa), strangerCa);

        // Works on a copy and sets it back, which keeps the CA certificates already configured.
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.addCaCertificate(caCertificate);
        QSslConfiguration::setDefaultConfiguration(configuration);
    }

    // Kept with its private key because localhostValidBetween() signs further leaves with it.
    Issued ca;
    QSslCertificate caCertificate;
    SslCertificateChain localhost;
    SslCertificateChain otherHost;
    SslCertificateChain untrusted;
};

const Certificates& certificates()
{
    // The language runs this initialisation once, even when several threads arrive together.
    static const Certificates instance;
    return instance;
}

}  // namespace

const SslCertificateChain& TestCertificates::localhost()
{
    return certificates().localhost;
}

// Writes the leaf alone, without the CA. When the key cannot be written, the certificate file is
// not removed.
SslArgs TestCertificates::writeLocalhostFiles(const QString& directory)
{
    const QString certificatePath = directory + QStringLiteral("/server.crt");
    const QString keyPath = directory + QStringLiteral("/server.key");
    const SslCertificateChain& chain = localhost();
    if (!FileUtil::writeAll(certificatePath, chain.leafCertificate().toPem())
        || !FileUtil::writeAll(keyPath, chain.privateKey().toPem()))
        return SslArgs();
    return SslArgs(certificatePath, keyPath, QString());
}

// Generates a new key and certificate on each call. With -7200 and -3600, for example, the leaf
// expired an hour ago.
SslCertificateChain TestCertificates::localhostValidBetween(long notBeforeSecs, long notAfterSecs)
{
    const Certificates& all = certificates();
    return toChain(issue("localhost", kLocalNames, &all.ca, notBeforeSecs, notAfterSecs), all.ca);
}

const SslCertificateChain& TestCertificates::otherHost()
{
    return certificates().otherHost;
}

const SslCertificateChain& TestCertificates::untrusted()
{
    return certificates().untrusted;
}

// Reads only the constant, so it neither makes certificates nor touches the TLS configuration.
QString TestCertificates::otherHostName()
{
    return QString::fromLatin1(kOtherHostName);
}

const QSslCertificate& TestCertificates::caCertificate()
{
    return certificates().caCertificate;
}

void TestCertificates::install()
{
    // The result is dropped; what counts is that the object has been constructed.
    certificates();
}

}  // namespace test_support
