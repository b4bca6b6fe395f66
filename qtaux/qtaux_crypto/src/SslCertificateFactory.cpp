/*
 * Turns the server's certificate sources into a chain: a fresh RSA key, PEM data or two PEM files.
 * The file route checks and reads both files, then hands their bytes to the PEM route. The other
 * two routes run through one template, which owns a generator for the length of the call and reads
 * the result out of it. Callers recognise failure by the null chain; the error list is optional.
 */
#include "SslCertificateFactory.h"

#include "FileUtil.h"
#include "OpenSslCertificateGenerator.h"

#include <QDebug>
#include <QFileInfo>

namespace {

// For failures found before OpenSSL is involved. The text goes to the log as well, so it is not
// lost when errors is null.
SslCertificateChain fail(const QString& text, QStringList* errors)
{
    qCritical().noquote() << text;
    if (errors != nullptr)
        errors->append(text);
    return SslCertificateChain();
}

template <typename Generate>
SslCertificateChain build(Generate generate, QStringList* errors)
{
    if (errors != nullptr)
        errors->clear();
    qtaux_network_impl::OpenSslCertificateGenerator generator;
    if (!generate(generator)) {
        // Taken even when the caller does not want them: it empties the thread's error queue.
        const QStringList lines = generator.getLastErrors();
        if (errors != nullptr)
            *errors = lines;
        return SslCertificateChain();
    }
    // Starts as the null chain, which get() leaves in place when the generator lacks a key or a
    // certificate.
    SslCertificateChain chain;
    generator.get(&chain);
    return chain;
}

}  // namespace

SslCertificateChain SslCertificateFactory::createSelfSignedCertificate(QStringList* errors)
{
    return build([](qtaux_network_impl::OpenSslCertificateGenerator& g) { return g.generate(QSsl::Rsa); }, errors);
}

SslCertificateChain SslCertificateFactory::createFromPemData(const QByteArray& certificatePem,
                                                             const QByteArray& privateKeyPem,
                                                             const QByteArray& passPhrase, QStringList* errors)
{
    return build(
        [&](qtaux_network_impl::OpenSslCertificateGenerator& g) {
            return g.generate(certificatePem, privateKeyPem, passPhrase);
        },
        errors);
}

SslCertificateChain SslCertificateFactory::createFromFile(const QString& certificatePath,
                                                          const QString& privateKeyPath, const QByteArray& passPhrase,
                                                          QStringList* errors)
{
    if (errors != nullptr)
        errors->clear();
    // Tested before reading, so that a wrong path and an unreadable file give different texts.
    if (!QFileInfo::exists(certificatePath))
        return fail(QStringLiteral("SSL Certificate is not found by path: ") + certificatePath, errors);
    if (!QFileInfo::exists(privateKeyPath))
        return fail(QStringLiteral("SSL Private Key is not found by path: ") + privateKeyPath, errors);
    QByteArray certificatePem;
    if (!FileUtil::readAll(certificatePath, &certificatePem))
        return fail(QStringLiteral("SSL Certificate file read error, path: ") + certificatePath, errors);
    QByteArray privateKeyPem;
    if (!FileUtil::readAll(privateKeyPath, &privateKeyPem))
        return fail(QStringLiteral("SSL Private Key file read error, path: ") + privateKeyPath, errors);
    return createFromPemData(certificatePem, privateKeyPem, passPhrase, errors);
}
