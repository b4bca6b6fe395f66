/*
 * Passes the calls on to an AesCryptImpl, which each object creates in its constructor and deletes
 * in its destructor; key generation is static and works without an object.
 */
#include "AesCrypt.h"

#include "AesCryptImpl.h"

AesCrypt::AesCrypt()
    : m_impl(new qtaux_network_impl::AesCryptImpl())
{
}

AesCrypt::~AesCrypt()
{
    delete m_impl;
}

bool AesCrypt::setPaddingEnabled(bool enabled)
{
    return m_impl->setPaddingEnabled(enabled);
}

QByteArray AesCrypt::encrypt(const QByteArray& data, const QByteArray& key)
{
    return m_impl->encrypt(data, key);
}

QByteArray AesCrypt::decrypt(const QByteArray& data, const QByteArray& key)
{
    return m_impl->decrypt(data, key);
}

QByteArray AesCrypt::generateCryptKey()
{
    return qtaux_network_impl::AesCryptImpl::generateCryptKey();
}
