#pragma once

#include "SslCertificateChain.h"

#include <QByteArray>

// The certificates of a chain as one certificate file holds them, leaf first.
inline QByteArray certificatesPem(const SslCertificateChain& chain)
{
    QByteArray pem;
    for (const QSslCertificate& certificate : chain.certificates())
        pem += certificate.toPem();
    return pem;
}
