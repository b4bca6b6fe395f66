#pragma once

#include "SslCertificateKeeper.h"

class Engine;

// The server's certificate chain: the certificate files of the command line, or the self-signed
// certificate kept in the database as a server property. A certificate that cannot be made
// leaves the listener without one: the owner ends the process then (hasFailed(), failed()).
class SslCertificateManager : public SslCertificateKeeper
{
    Q_OBJECT

public:
    // Chooses the first chain before it returns; a failure there sets hasFailed() only, as
    // nobody can be connected to failed() yet.
    SslCertificateManager(const SslArgs& args, Engine* engine, QObject* parent);

    // A self-signed certificate was needed and could not be made.
    bool hasFailed() const { return m_hasFailed; }

signals:
    void failed();

protected:
    bool readSelfSignedCertificate(QByteArray* certificatePem, QByteArray* privateKeyPem) override;
    void storeSelfSignedCertificate(const QByteArray& certificatePem, const QByteArray& privateKeyPem) override;
    QString selfSignedCertificateLocation() const override;
    void onSelfSignedCertificateFailed(const QStringList& errors) override;

private:
    Engine* m_engine;
    bool m_hasFailed = false;
};
