#include "ArgList.h"
#include "LogCapture.h"
#include "SelfSignedSslCertificateOptions.h"
#include "TestUtil.h"
#include "UserSelfRegistrationOptions.h"
#include "WebClientOptions.h"

#include <gtest/gtest.h>

using test_support::hex;
using test_support::LogCapture;

namespace {

QString quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

}  // namespace

TEST(SettingSmallRecordsTest, Defaults)
{
    const UserSelfRegistrationOptions& registration = UserSelfRegistrationOptions::defaultValue();
    EXPECT_FALSE(registration.isNull());
    EXPECT_FALSE(registration.isUserSelfRegistrationEnabled());
    EXPECT_FALSE(registration.isEmailVerificationRequired());
    EXPECT_EQ(&registration, &UserSelfRegistrationOptions::defaultValue());
    EXPECT_EQ(registration.toByteArray(), hex("01 00 01 00"));

    const WebClientOptions& web = WebClientOptions::defaultValue();
    EXPECT_FALSE(web.isNull());
    EXPECT_TRUE(web.isWebApiEnabled());
    EXPECT_TRUE(web.isWebClientEnabled());
    EXPECT_EQ(&web, &WebClientOptions::defaultValue());
    EXPECT_EQ(web.toByteArray(), hex("01 01 01 01"));
    EXPECT_EQ(web.toString(),
              "QString WebClientOptions[m_isWebApiEnabled=true, m_isWebClientEnabled=true]");
    EXPECT_EQ(registration.toString(),
              "QString UserSelfRegistrationOptions[m_isUserSelfRegistrationEnabled=false, "
              "m_isEmailVerificationRequired=false]");
}

TEST(SettingSmallRecordsTest, NullRecords)
{
    LogCapture log;
    EXPECT_TRUE(UserSelfRegistrationOptions().isNull());
    EXPECT_EQ(UserSelfRegistrationOptions().toByteArray(), hex("01 00 01 00"));
    EXPECT_EQ(UserSelfRegistrationOptions().toString(), "QString UserSelfRegistrationOptions[Null]");
    const UserSelfRegistrationOptions reread =
        UserSelfRegistrationOptions::fromByteArray(UserSelfRegistrationOptions().toByteArray());
    EXPECT_FALSE(reread.isNull());
    EXPECT_FALSE(reread.isUserSelfRegistrationEnabled());

    EXPECT_TRUE(WebClientOptions().isNull());
    EXPECT_EQ(WebClientOptions().toByteArray(), QByteArray());
    EXPECT_TRUE(WebClientOptions::fromByteArray(QByteArray()).isNull());
    EXPECT_EQ(WebClientOptions().toString(), "QString WebClientOptions[Null]");
    EXPECT_EQ(log.count(), 0);
}

TEST(SettingSmallRecordsTest, ReadingTwoSwitches)
{
    struct Case
    {
        const char* bytes;
        bool isNull;
        bool first;
        bool second;
        QString error;  // empty: no log line
    };
    const QString notAList = QStringLiteral("Cannot create ArgList from QByteArray");
    const Case cases[] = {
        {"01 01 01 00", false, true, false, ""},
        {"01 00 01 01", false, false, true, ""},
        {"01 01 01 01 06 05 00 00 00", false, true, true, ""},
        {"01 01", true, false, false, "Cannot read bool by index 1"},
        {"02 01 01 00", true, false, false, "Cannot read bool by index 0"},
        {"01 01 02 01", true, false, false, "Cannot read bool by index 1"},
        {"01", true, false, false, notAList},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        {
            LogCapture log;
            const WebClientOptions web = WebClientOptions::fromByteArray(hex(c.bytes));
            EXPECT_EQ(web.isNull(), c.isNull);
            EXPECT_EQ(web.isWebApiEnabled(), c.first);
            EXPECT_EQ(web.isWebClientEnabled(), c.second);
            EXPECT_EQ(log.messages(QtCriticalMsg),
                      c.error.isEmpty() ? QStringList() : QStringList{quoted(c.error)});
        }
        {
            LogCapture log;
            const UserSelfRegistrationOptions registration =
                UserSelfRegistrationOptions::fromByteArray(hex(c.bytes));
            EXPECT_EQ(registration.isNull(), c.isNull);
            EXPECT_EQ(registration.isUserSelfRegistrationEnabled(), c.first);
            EXPECT_EQ(registration.isEmailVerificationRequired(), c.second);
            EXPECT_EQ(log.messages(QtCriticalMsg),
                      c.error.isEmpty() ? QStringList() : QStringList{quoted(c.error)});
            if (!c.isNull) {
                EXPECT_EQ(registration.toByteArray(), hex(c.bytes).left(4));
            }
        }
    }
    // Only the registration options log empty data.
    LogCapture log;
    EXPECT_TRUE(UserSelfRegistrationOptions::fromByteArray(QByteArray()).isNull());
    EXPECT_EQ(log.messages(QtCriticalMsg), QStringList{quoted("Cannot read bool by index 0")});
}

TEST(SettingSmallRecordsTest, SelfSignedCertificateOptions)
{
    LogCapture log;
    const SelfSignedSslCertificateOptions null;
    EXPECT_TRUE(null.isNull());
    EXPECT_EQ(null.toByteArray(), QByteArray());
    EXPECT_TRUE(SelfSignedSslCertificateOptions::fromByteArray(QByteArray()).isNull());
    EXPECT_EQ(null.toString(), "QString SelfSignedSslCertificateOptions[Null]");

    const SelfSignedSslCertificateOptions empty{QByteArray(), QByteArray()};
    EXPECT_EQ(empty.toByteArray(), hex("18 00 00 00 00 18 00 00 00 00"));
    const SelfSignedSslCertificateOptions emptyRead =
        SelfSignedSslCertificateOptions::fromByteArray(empty.toByteArray());
    EXPECT_FALSE(emptyRead.isNull());
    EXPECT_TRUE(emptyRead.caCertificateInPem().isEmpty());
    EXPECT_TRUE(emptyRead.privateKeyInPem().isEmpty());

    const QByteArray certificate = "-----BEGIN CERTIFICATE-----\nMIIB\n-----END CERTIFICATE-----\n";
    const QByteArray key = "-----BEGIN PRIVATE KEY-----\nSECRETKEYTEXT\n-----END PRIVATE KEY-----\n";
    const SelfSignedSslCertificateOptions options(certificate, key);
    ArgList extra;
    ArgList::fromByteArray(options.toByteArray(), &extra);
    extra.appendInt32(7);
    for (const QByteArray& bytes : {options.toByteArray(), extra.data()}) {
        const SelfSignedSslCertificateOptions read =
            SelfSignedSslCertificateOptions::fromByteArray(bytes);
        EXPECT_FALSE(read.isNull());
        EXPECT_EQ(read.caCertificateInPem(), certificate);
        EXPECT_EQ(read.privateKeyInPem(), key);
    }
    EXPECT_EQ(options.toString(), QStringLiteral("QString SelfSignedSslCertificateOptions["
                                                 "m_caCertificateInPem.size()=%1, "
                                                 "m_privateKeyInPem.size()=%2]")
                                      .arg(certificate.size())
                                      .arg(key.size()));
    EXPECT_FALSE(options.toString().contains("SECRETKEYTEXT"));
    EXPECT_FALSE(options.toString().contains(QString::fromLatin1(key.toHex())));
    EXPECT_EQ(log.count(), 0);

    ArgList one;
    one.appendByteArray(certificate);
    EXPECT_TRUE(SelfSignedSslCertificateOptions::fromByteArray(one.data()).isNull());
    EXPECT_EQ(log.messages(QtCriticalMsg), QStringList{quoted("Cannot read QByteArray by index 1")});
}
