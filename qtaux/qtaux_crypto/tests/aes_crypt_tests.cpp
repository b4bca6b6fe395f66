/*
 * Checks the AES-256-CTR wrapper against a published vector and against OpenSSL called directly,
 * then its refusals and the properties of counter mode. The tests share one layout: a 16-byte
 * vector, then ciphertext as long as the plaintext. Plaintexts come from fixed seeds, while
 * generated keys and vectors differ from run to run, so those tests compare results with one
 * another and not with fixed bytes.
 */
#include "AesCrypt.h"

#include "LogCapture.h"
#include "TestUtil.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <openssl/evp.h>

using test_support::hex;
using test_support::LogCapture;

namespace {

// NIST SP 800-38A, F.5.5 CTR-AES256.Encrypt.
const QByteArray kNistKey = hex("603deb1015ca71be2b73aef0857d7781 1f352c073b6108d72d9810a30914dff4");
// Decryption reads this from the front of its input, where encrypt() would have put a random
// vector.
const QByteArray kNistCounter = hex("f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff");
const QByteArray kNistPlaintext = hex(
    "6bc1bee22e409f96e93d7e117393172a ae2d8a571e03ac9c9eb76fac45af8e51"
    "30c81c46a35ce411e5fbc1191a0a52ef f69f2445df4f9b17ad2b417be66c3710");
const QByteArray kNistCiphertext = hex(
    "601ec313775789a5b7a7f504bbf3d228 f443e3ca4d62b59aca84e990cacaf5c5"
    "2b0930daa23de94ce87017ba2d84988d dfc9c58db67aada613c2dd08457941a6");

QByteArray bytes(qsizetype size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray data(size, Qt::Uninitialized);
    for (char& c : data)
        c = char(random.bounded(256));
    return data;
}

// AES-256-CTR straight from OpenSSL, as a peer would compute it.
QByteArray referenceCtr(const QByteArray& key, const QByteArray& iv, const QByteArray& data)
{
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    QByteArray out(data.size(), Qt::Uninitialized);
    int length = 0;
    const bool ok = EVP_EncryptInit_ex(ctx, EVP_aes_256_ctr(), nullptr,
                                       reinterpret_cast<const unsigned char*>(key.constData()),
                                       reinterpret_cast<const unsigned char*>(iv.constData()))
                        == 1
        && EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &length,
                             reinterpret_cast<const unsigned char*>(data.constData()), int(data.size()))
            == 1;
    EVP_CIPHER_CTX_free(ctx);
    // Counter mode is a stream, so the update step delivers every byte and no final step is
    // needed. A failure gives an empty array, which cannot match the non-empty ciphertext it is
    // compared with.
    return ok && length == data.size() ? out : QByteArray();
}

}  // namespace

// A fixed vector can test just this direction, as encrypt() picks its own counter block.
TEST(AesCrypt, DecryptsPublishedCtrVector)
{
    AesCrypt aes;
    LogCapture log;
    EXPECT_EQ(aes.decrypt(kNistCounter + kNistCiphertext, kNistKey), kNistPlaintext);
    // A first block alone, as the shortest published case.
    EXPECT_EQ(aes.decrypt(kNistCounter + kNistCiphertext.left(16), kNistKey), kNistPlaintext.left(16));
    EXPECT_EQ(log.count(), 0);
}

TEST(AesCrypt, EncryptsAsVectorFollowedByCtrCiphertext)
{
    AesCrypt aes;
    const QByteArray key = AesCrypt::generateCryptKey();
    // Sizes on either side of the 16-byte block, and 1400, which is 87 whole blocks and 8 bytes.
    for (const qsizetype size : {1, 15, 16, 17, 1400}) {
        SCOPED_TRACE(size);
        const QByteArray plain = bytes(size, quint32(size));
        const QByteArray first = aes.encrypt(plain, key);
        const QByteArray second = aes.encrypt(plain, key);
        ASSERT_EQ(first.size(), size + 16);
        ASSERT_EQ(second.size(), size + 16);
        // A new vector every call.
        EXPECT_NE(first.left(16), second.left(16));
        // The vector is read back from the result, so the reference can recompute a ciphertext
        // that differs on each call.
        EXPECT_EQ(first.mid(16), referenceCtr(key, first.left(16), plain));
        EXPECT_EQ(aes.decrypt(first, key), plain);
        EXPECT_EQ(aes.decrypt(second, key), plain);
    }
}

TEST(AesCrypt, RejectsBadKeysAndShortInput)
{
    struct Case
    {
        const char* name;
        bool encrypting;
        int keySize;
        int dataSize;
        const char* expectedLog;  // null: no log line and an empty result
    };
    // Where the key is the subject, the data is long enough for its direction: 26 bytes to decrypt
    // are a 16-byte vector and 10 of ciphertext. Sixteen bytes alone are a valid message with
    // nothing in it, hence no log line.
    const Case cases[] = {
        {"encrypt empty", true, 32, 0, "Insufficient input data"},
        {"decrypt empty", false, 32, 0, "Insufficient input data"},
        {"decrypt 15 bytes", false, 32, 15, "Insufficient input data"},
        {"decrypt vector only", false, 32, 16, nullptr},
        {"encrypt key 16", true, 16, 10, "Invalid crypt key size."},
        {"decrypt key 16", false, 16, 26, "Invalid crypt key size."},
        {"encrypt key 31", true, 31, 10, "Invalid crypt key size."},
        {"decrypt key 31", false, 31, 26, "Invalid crypt key size."},
        {"encrypt key 33", true, 33, 10, "Invalid crypt key size."},
        {"decrypt no key", false, 0, 26, "Invalid crypt key size."},
    };
    AesCrypt aes;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray key = bytes(c.keySize, 1);
        const QByteArray data = bytes(c.dataSize, 2);
        LogCapture log;
        const QByteArray result = c.encrypting ? aes.encrypt(data, key) : aes.decrypt(data, key);
        EXPECT_TRUE(result.isEmpty());
        if (c.expectedLog == nullptr) {
            EXPECT_EQ(log.count(), 0);
        } else {
            // Six cases expect the key-size line and three the short-input line, so a rate limit
            // on them must let that many through.
            ASSERT_EQ(log.messages(QtCriticalMsg).size(), 1);
            EXPECT_EQ(log.messages(QtCriticalMsg).first(), QString::fromLatin1(c.expectedLog));
        }
    }
}

TEST(AesCrypt, CounterModeProperties)
{
    AesCrypt aes;
    const QByteArray key = AesCrypt::generateCryptKey();
    const QByteArray plain = bytes(100, 7);
    const QByteArray cipher = aes.encrypt(plain, key);

    // A wrong key goes undetected: bytes of the right length, but not the plaintext.
    const QByteArray wrong = aes.decrypt(cipher, AesCrypt::generateCryptKey());
    EXPECT_EQ(wrong.size(), plain.size());
    EXPECT_NE(wrong, plain);

    // A changed ciphertext byte changes exactly the same plaintext byte.
    QByteArray tampered = cipher;
    // Plaintext byte 42 sits at offset 58, behind the vector. Flipping bits there flips the same
    // bits after decryption, because the keystream is combined by exclusive or.
    tampered[16 + 42] = char(tampered[16 + 42] ^ 0x5a);
    QByteArray expected = plain;
    expected[42] = char(expected[42] ^ 0x5a);
    EXPECT_EQ(aes.decrypt(tampered, key), expected);

    // Padding does not apply to a stream mode: output of any length stays the same.
    ASSERT_TRUE(aes.setPaddingEnabled(false));
    EXPECT_EQ(aes.decrypt(cipher, key), plain);
    ASSERT_TRUE(aes.setPaddingEnabled(true));
    EXPECT_EQ(aes.decrypt(cipher, key), plain);
}

TEST(AesCrypt, SeparateObjectsAndKeysAreIndependent)
{
    AesCrypt a;
    AesCrypt b;
    const QByteArray keyA = AesCrypt::generateCryptKey();
    const QByteArray keyB = AesCrypt::generateCryptKey();
    ASSERT_EQ(keyA.size(), 32);
    ASSERT_EQ(keyB.size(), 32);
    EXPECT_NE(keyA, keyB);

    const QByteArray plain = bytes(50, 9);
    const QByteArray fromA = a.encrypt(plain, keyA);
    // b decrypts what a encrypted, and a context re-keyed in between does not disturb it.
    EXPECT_EQ(a.encrypt(plain, keyB).size(), 66);
    // Object b has not met keyA before, and a was last keyed with keyB: each call must set up its
    // context from its own arguments.
    EXPECT_EQ(b.decrypt(fromA, keyA), plain);
    EXPECT_EQ(a.decrypt(fromA, keyA), plain);
}
