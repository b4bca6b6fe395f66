/*
 * Checks that JsonEncryptor turns a JSON object into Base64 text that deciphers to the compact
 * JSON, and that a key of the wrong size gives empty text and a critical log line.
 */
#include "JsonEncryptor.h"
#include "LogCapture.h"
#include "PushTestSupport.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

using push_notification_sender_impl::JsonEncryptor;
using push_test_support::decipher;
using test_support::LogCapture;

namespace {

// Bytes count up from 0xA0, so size 32 ends at 0xBF and size 0 gives an empty key.
QByteArray testKey(int size)
{
    QByteArray key;
    for (int i = 0; i < size; ++i)
        key.append(char(0xA0 + i));
    return key;
}

const QJsonObject kPayload{{"type", "2"},
                           {"serverId", "0a0b"},
                           {"recipientUserId", "17"},
                           {"title", "Ann"},
                           {"body", "Lunch at noon? \u00e9\u6f22"}};

}  // namespace

TEST(JsonEncryptorTest, DeciphersWithTheKeyToTheCompactJsonUnderAFreshIv)
{
    LogCapture log;
    const QByteArray key = testKey(32);
    const QByteArray compact = QJsonDocument(kPayload).toJson(QJsonDocument::Compact);
    ASSERT_FALSE(compact.contains('\n'));

    const QString first = JsonEncryptor::encryptPayload(kPayload, key);
    const QString second = JsonEncryptor(key).encryptPayload(kPayload);
    EXPECT_NE(first, second);
    for (const QString& text : {first, second}) {
        const QByteArray enciphered = QByteArray::fromBase64(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        // Encoding the decoded bytes again must give the same text, which rules out a variant
        // alphabet or missing padding.
        EXPECT_EQ(enciphered.toBase64(), text.toLatin1());
        // The 16 extra bytes are the IV; the JSON itself gains no padding.
        EXPECT_EQ(enciphered.size(), 16 + compact.size());
        EXPECT_EQ(decipher(enciphered, key), compact);
    }
    // 22 Base64 characters carry 132 bits, enough to cover the 128 bits of the IV.
    EXPECT_NE(first.left(22), second.left(22));
    EXPECT_EQ(log.count(), 0);
}

TEST(JsonEncryptorTest, KeyOfAnotherSizeGivesAnEmptyText)
{
    for (const int size : {0, 31, 33}) {
        SCOPED_TRACE(size);
        LogCapture log;
        const QByteArray key = testKey(size);
        EXPECT_TRUE(JsonEncryptor::encryptPayload(kPayload, key).isEmpty());
        EXPECT_EQ(log.messages(QtCriticalMsg), QStringList{"Invalid crypt key size."});
        if (size > 0) {
            push_test_support::expectNoSecretsLogged(log, push_test_support::secretForms(key));
        }
    }
}
