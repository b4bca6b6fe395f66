/*
 * Keeps the self-signed certificate in the server's properties and records when one could not be
 * made. The constructor starts the base class, which does its work through the overrides here:
 * they read and store the pair, name its place and take note of a failure.
 */
#include "SslCertificateManager.h"

#include "Engine.h"
#include "SelfSignedSslCertificateOptions.h"
#include "ServerPropertyEngine.h"

SslCertificateManager::SslCertificateManager(const SslArgs& args, Engine* engine, QObject* parent)
    : SslCertificateKeeper(args, parent)
    , m_engine(engine)
{
    // Called here because virtual calls from the base constructor would not yet reach these
    // overrides, and because reading and storing need m_engine.
    start();
}

bool SslCertificateManager::readSelfSignedCertificate(QByteArray* certificatePem, QByteArray* privateKeyPem)
{
    const SelfSignedSslCertificateOptions options = m_engine->serverPropertyEngine()->selfSignedSslCertificateOptions();
    // On false both output arguments are left as they were.
    if (options.isNull())
        return false;
    *certificatePem = options.caCertificateInPem();
    *privateKeyPem = options.privateKeyInPem();
    return true;
}

void SslCertificateManager::storeSelfSignedCertificate(const QByteArray& certificatePem, const QByteArray& privateKeyPem)
{
    m_engine->serverPropertyEngine()->setSelfSignedSslCertificateOptions(
        SelfSignedSslCertificateOptions(certificatePem, privateKeyPem));
}

QString SslCertificateManager::selfSignedCertificateLocation() const
{
    return QStringLiteral("the server property SelfSignedSslCertificateOptions (type 12) in the database, or give "
                          "certificate files");
}

void SslCertificateManager::onSelfSignedCertificateFailed(const QStringList& /*errors*/)
{
    // Set before the signal, so that a directly connected slot already sees hasFailed() as true.
    m_hasFailed = true;
    emit failed();
}
