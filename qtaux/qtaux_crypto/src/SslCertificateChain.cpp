#include "SslCertificateChain.h"

namespace {
// Registered by name for queued signals; lives beside the constructors so that the linker keeps it.
const int kMetaTypeId = qRegisterMetaType<SslCertificateChain>("SslCertificateChain");
}

SslCertificateChain::SslCertificateChain()
    : m_isNull(true)
{
    (void)kMetaTypeId;
}

SslCertificateChain::SslCertificateChain(const QList<QSslCertificate>& certificates, const QSslKey& privateKey)
    : m_isNull(false)
    , m_certificates(certificates)
    , m_privateKey(privateKey)
{
}

QSslCertificate SslCertificateChain::leafCertificate() const
{
    if (m_certificates.isEmpty())
        return QSslCertificate(QByteArray(), QSsl::Pem);
    return m_certificates.first();
}
