#pragma once

#include <QString>
#include <memory>

typedef struct evp_pkey_st EVP_PKEY;

namespace push_token_provider_impl {

// A signing key shared by all copies of the handle; the key is freed with the last copy.
class PrivateKey
{
public:
    // The null key.
    PrivateKey() = default;

    bool isNull() const { return !m_pkey; }

    // Unencrypted PKCS #8 or traditional RSA and EC PEM text, taken as it is (a caller holding
    // escaped line breaks converts them first). An encrypted key does not load: no pass phrase is
    // offered and none is asked for. On failure the handle keeps what it held.
    bool loadFromString(const QString& pemText);
    // The byte size of the field prime of an EC key; 0 for any other key.
    int primeSize() const;
    EVP_PKEY* pkey() const { return m_pkey.get(); }

private:
    std::shared_ptr<EVP_PKEY> m_pkey;
};

}  // namespace push_token_provider_impl
