#pragma once

#include "SslArgs.h"
#include "SslCertificateChain.h"

#include <QSslCertificate>
#include <QString>

namespace test_support {

// TLS certificates for the peers of the tests, made once per process with EC P-256 keys. The first
// use also adds the test CA to the CA certificates of the process's default TLS configuration, so
// that every client using the default trusts localhost() and otherHost().
class TestCertificates
{
public:
    TestCertificates() = delete;

    // For "localhost" and 127.0.0.1, issued by the trusted test CA.
    static const SslCertificateChain& localhost();
    // A new one like localhost(), valid from now plus notBeforeSecs until now plus notAfterSecs
    // (negative: in the past); localhost() is valid for a week.
    static SslCertificateChain localhostValidBetween(long notBeforeSecs, long notAfterSecs);
    // For otherHostName() only, issued by the trusted test CA.
    static const SslCertificateChain& otherHost();
    // For "localhost" and 127.0.0.1, issued by a CA that nobody trusts.
    static const SslCertificateChain& untrusted();

    // Writes localhost()'s leaf certificate and key as "server.crt" and "server.key" into the
    // directory; the files as a server takes them, null when a write failed.
    static SslArgs writeLocalhostFiles(const QString& directory);

    static QString otherHostName();
    static const QSslCertificate& caCertificate();
    // Adds the test CA to the default TLS configuration; done by every accessor above.
    static void install();
};

}  // namespace test_support
