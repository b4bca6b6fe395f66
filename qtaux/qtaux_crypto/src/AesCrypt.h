#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace qtaux_network_impl {
class AesCryptImpl;
}

// AES-256-CTR under a 32-byte key held by the caller. A ciphertext is the 16-byte random
// initialisation vector (the first counter block) followed by the encrypted bytes; there is no
// padding and no authentication tag. Failures are logged and give an empty array. One object must
// be used by one thread at a time.
class AesCrypt
{
public:
    AesCrypt();
    ~AesCrypt();
    Q_DISABLE_COPY_MOVE(AesCrypt)

    // Counter mode has no padding, so this changes no output.
    bool setPaddingEnabled(bool enabled);
    QByteArray encrypt(const QByteArray& data, const QByteArray& key);
    QByteArray decrypt(const QByteArray& data, const QByteArray& key);

    // 32 random bytes, or an empty array when the random generator fails. Thread-safe.
    static QByteArray generateCryptKey();

private:
    qtaux_network_impl::AesCryptImpl* m_impl;
};
