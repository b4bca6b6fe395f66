/*
 * Pins the texts and numbers that logs and callers see for TLS errors, resolver protocols and
 * SslArgs. Expected names are spelled out as literals, so renaming or renumbering a value fails
 * here. The texts for error lists are built from the text of a single error, and the protocol
 * checks run through the shared enumeration helper.
 */
#include "EnumerationChecks.h"
#include "NetworkToStringHelper.h"
#include "SslArgs.h"
#include "TcpSocketProtocolResolver.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

TEST(NetworkToStringHelperTest, NamesEveryTlsErrorAndNumbersTheRest)
{
    // Numbers rather than enumerators, so that values without a name can stand in the table too:
    // -2 and 37 lie just outside the named range -1 to 36 and come back as their digits.
    const std::vector<std::pair<int, const char*>> names = {
        {-1, "UnspecifiedError"},
        {0, "NoError"},
        {1, "UnableToGetIssuerCertificate"},
        {2, "UnableToDecryptCertificateSignature"},
        {3, "UnableToDecodeIssuerPublicKey"},
        {4, "CertificateSignatureFailed"},
        {5, "CertificateNotYetValid"},
        {6, "CertificateExpired"},
        {7, "InvalidNotBeforeField"},
        {8, "InvalidNotAfterField"},
        {9, "SelfSignedCertificate"},
        {10, "SelfSignedCertificateInChain"},
        {11, "UnableToGetLocalIssuerCertificate"},
        {12, "UnableToVerifyFirstCertificate"},
        {13, "CertificateRevoked"},
        {14, "InvalidCaCertificate"},
        {15, "PathLengthExceeded"},
        {16, "InvalidPurpose"},
        {17, "CertificateUntrusted"},
        {18, "CertificateRejected"},
        {19, "SubjectIssuerMismatch"},
        {20, "AuthorityIssuerSerialNumberMismatch"},
        {21, "NoPeerCertificate"},
        {22, "HostNameMismatch"},
        {23, "NoSslSupport"},
        {24, "CertificateBlacklisted"},
        {25, "CertificateStatusUnknown"},
        {26, "OcspNoResponseFound"},
        {27, "OcspMalformedRequest"},
        {28, "OcspMalformedResponse"},
        {29, "OcspInternalError"},
        {30, "OcspTryLater"},
        {31, "OcspSigRequred"},
        {32, "OcspUnauthorized"},
        {33, "OcspResponseCannotBeTrusted"},
        {34, "OcspResponseCertIdUnknown"},
        {35, "OcspResponseExpired"},
        {36, "OcspStatusUnknown"},
        {37, "37"},
        {-2, "-2"},
        // The largest value the enumeration can hold: a number beyond it would not be a value of it.
        {63, "63"},
    };
    // The number is streamed into the failure message, since the names alone would not tell which
    // row failed.
    for (const auto& [value, name] : names)
        EXPECT_EQ(NetworkToStringHelper::name(QSslError::SslError(value)), QString::fromLatin1(name)) << value;
}

TEST(NetworkToStringHelperTest, WritesErrorsAndLists)
{
    const QSslError expired(QSslError::CertificateExpired);
    const QSslError mismatch(QSslError::HostNameMismatch);
    // The description comes from errorString() itself, so the test fixes the layout around it and
    // not Qt's wording.
    const QString expiredText = "QSslError[error=CertificateExpired, errorString=" + expired.errorString() + "]";
    EXPECT_EQ(NetworkToStringHelper::toString(expired), expiredText);
    // An empty list still gives its braces; with two errors the separator is a comma and a space.
    EXPECT_EQ(NetworkToStringHelper::toString(QList<QSslError>()), QStringLiteral("{}"));
    EXPECT_EQ(NetworkToStringHelper::toString(QList<QSslError>{expired, mismatch}),
              "{" + expiredText + ", QSslError[error=HostNameMismatch, errorString=" + mismatch.errorString() + "]}");
}

TEST(TcpSocketProtocolResolverTest, ProtocolValues)
{
    using Protocol = TcpSocketProtocolResolver::Protocol;
    // A row holds the number given, the number and name expected back, and whether the message is
    // expected. 6 and -1 lie outside 0 to 5, so both fall back to 0, NotResolved.
    test_support::checkEnumerationFromInt<Protocol>({{0, 0, "NotResolved", false},
                                                     {1, 1, "DataFrame", false},
                                                     {2, 2, "Http", false},
                                                     {3, 3, "WebSocket", false},
                                                     {4, 4, "Ssl", false},
                                                     {5, 5, "Unsupported", false},
                                                     {6, 0, "NotResolved", true},
                                                     {-1, 0, "NotResolved", true}},
                                                    QStringLiteral("Unexpected value: %1"));
    // Fails when a protocol is added, as a reminder to give it a row above.
    EXPECT_EQ(test_support::enumerationValues<Protocol>(), (QList<int>{0, 1, 2, 3, 4, 5}));
}

TEST(SslArgsTest, TextLeavesThePasswordOut)
{
    EXPECT_EQ(SslArgs().toString(), QStringLiteral("SslArgs[Null]"));
    // The password shows up just as isEmpty()=false, so "pw" must not appear in the text.
    EXPECT_EQ(SslArgs(QStringLiteral("c.pem"), QStringLiteral("k.pem"), QStringLiteral("pw")).toString(),
              QStringLiteral("SslArgs[m_certificateFilePath=c.pem, m_privateKeyFilePath=k.pem, "
                             "m_privateKeyPassword.isEmpty()=false]"));
}
