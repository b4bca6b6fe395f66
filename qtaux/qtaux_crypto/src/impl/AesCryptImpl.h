/*
 * Encrypts and decrypts whole messages with AES-256 in counter mode; the key comes with each call,
 * while the cipher context is shared by all calls on an object, which therefore must not overlap.
 */
#pragma once

#include <QByteArray>
#include <QtGlobal>

typedef struct evp_cipher_ctx_st EVP_CIPHER_CTX;

namespace qtaux_network_impl {

class AesCryptImpl
{
public:
    AesCryptImpl();
    ~AesCryptImpl();
    Q_DISABLE_COPY_MOVE(AesCryptImpl)

    bool setPaddingEnabled(bool enabled);
    QByteArray encrypt(const QByteArray& data, const QByteArray& key);
    QByteArray decrypt(const QByteArray& data, const QByteArray& key);

    static QByteArray generateCryptKey();

private:
    QByteArray cipherData(const QByteArray& data, const QByteArray& key, bool encrypting);

    EVP_CIPHER_CTX* m_ctx;
};

}  // namespace qtaux_network_impl
